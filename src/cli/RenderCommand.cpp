/*
 * Draws a profile set file as a PDF, PNG or SVG sheet; a build without the picture code gets a
 * RunRender that only complains and returns the usage status. Options become a SheetRequest first,
 * then the paths are checked, and only then is the set read, drawn and written. Wrong options give
 * kExitUsage, while a failed read, drawing or write gives kExitFileError.
 */
#include "cli/RenderCommand.h"

#include <filesystem>
#include <string>

#include "cli/Cli.h"
#include "cli/ProfileText.h"
#if QUENVAR_WITH_PICTURE
#include "picture/SheetRender.h"
#endif

namespace quenvar {

#if !QUENVAR_WITH_PICTURE

int RunRender(const CommandLine&, std::ostream&, std::ostream& err, const CliHooks&) {
  Complain(err, "this quenvar-cli was built without Qt Gui and Svg: render cannot draw");
  return kExitUsage;
}

#else

int RunRender(const CommandLine& line, std::ostream& out, std::ostream& err, const CliHooks&) {
  if (!line.format)
    return UsageError(err, "render needs --format pdf, png or svg");
  if (!line.output)
    return UsageError(err, "render needs -o OUT (- for standard output)");
  SheetRequest request;
  if (*line.format == "pdf")
    request.format = SheetFormat::Pdf;
  else if (*line.format == "png")
    request.format = SheetFormat::Png;
  else if (*line.format == "svg")
    request.format = SheetFormat::Svg;
  else
    return UsageError(err, "--format must be pdf, png or svg");
  if (line.mode) {
    const std::optional<int> mode = ParseMode(*line.mode);
    if (!mode)
      return UsageError(err, "--mode must be 0..3, PS3 or PS4");
    request.mode = *mode;
  }
  if (line.profile) {
    // F1 becomes tab index 0, so the test below asks whether a value is present, not whether it is
    // nonzero.
    request.profile = ParseProfile(*line.profile);
    if (!request.profile)
      return UsageError(err, "--profile must be F1..F12");
  }
  if (line.paper) {
    if (*line.paper == "a4" || *line.paper == "A4")
      request.paper = SheetPaper::A4;
    else if (*line.paper == "letter" || *line.paper == "Letter")
      request.paper = SheetPaper::Letter;
    else
      return UsageError(err, "--paper must be a4 or letter");
  }
  // The environment decides only when --lang is absent; a given --lang must be exactly ja or en.
  SheetLanguage language = LanguageFromEnvironment();
  if (line.language) {
    if (*line.language == "ja")
      language = SheetLanguage::Japanese;
    else if (*line.language == "en")
      language = SheetLanguage::English;
    else
      return UsageError(err, "--lang must be ja or en");
  }

  const std::string_view input = line.positional[0];
  const Output output = ClassifyOutput(*line.output);
  const NamedFile files[] = {{"the input", input, false}, {"-o", output.name, true}};
  // Runs before the input is read, so a clash of names ends the command with nothing drawn or
  // written.
  if (!CheckFilesApart(files, err))
    return kExitUsage;
  if (!CheckOutputKind(output, err))
    return kExitFileError;
  ProfileSet set;
  const std::filesystem::path path = std::string(input);
  if (!ReadSetFile(path, set, err))
    return kExitFileError;
  // Only the last path component goes into the request: sets/pad.bin gives pad.bin.
  request.source = path.filename().string();
  const SheetResult sheet = RenderSheetWithoutWindow(set, request, language);
  if (!sheet.ok) {
    Complain(err, "the sheet could not be drawn: " + sheet.reason);
    return kExitFileError;
  }
  // The sheet is complete in memory by now, so a failed drawing never reaches the output.
  return WriteOutput(output, sheet.bytes, out, err) ? kExitOk : kExitFileError;
}

#endif

}  // namespace quenvar
