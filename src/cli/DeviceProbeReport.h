// The report of `quenvar-cli device probe`, as text for people or as one JSON document.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "adaptor/AdaptorProbe.h"

namespace quenvar {

// `backend` names the HID library in use ("hidapi 0.13.1") or "simulated".
void WriteProbeText(const std::string& backend, const std::vector<ProbedInterface>& probed,
                    std::ostream& out);
void WriteProbeJson(const std::string& backend, const std::vector<ProbedInterface>& probed,
                    std::ostream& out);

}  // namespace quenvar
