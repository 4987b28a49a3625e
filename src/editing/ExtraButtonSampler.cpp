#include "editing/ExtraButtonSampler.h"

#include <utility>

namespace quenvar {

namespace {
constexpr int kButtonCount = 5;  // buttons 0..4; the sources' other buttons are not sampled
}  // namespace

ExtraButtonSampler::ExtraButtonSampler(std::unique_ptr<ButtonEventSource> source)
    : m_source(std::move(source)) {}

bool ExtraButtonSampler::Init() {
  if (m_source == nullptr)
    return false;
  m_open = m_source->Open();
  return m_open;
}

void ExtraButtonSampler::Sample() {
  // A source that did not open has nothing to give; m_current keeps its bits.
  if (m_source == nullptr || !m_open)
    return;
  m_source->Drain([this](ButtonEvent event) { Apply(event); });
}

void ExtraButtonSampler::Resume() {
  if (m_source != nullptr && m_open)
    m_source->Resume([this](ButtonEvent event) { Apply(event); });
  RememberState();
}

void ExtraButtonSampler::Apply(ButtonEvent event) {
  if (event.button < 0 || event.button >= kButtonCount)
    return;
  const auto bit = static_cast<std::uint8_t>(1u << event.button);
  m_current = static_cast<std::uint8_t>(event.down ? (m_current | bit) : (m_current & ~bit));
}

}  // namespace quenvar
