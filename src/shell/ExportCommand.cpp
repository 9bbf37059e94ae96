// The export command: its format choice, its save dialog and its write through a temporary file,
// the JPEG options dialog, and the exporter the document's write step reaches through the exchange
// services.
#include "shell/ExportCommand.h"

#include "database/BaseDD.h"
#include "exchange/export/ExportFormats.h"
#include "exchange/export/ExportServices.h"
#include "foundation/Messages.h"
#include "foundation/TKuvFile.h"
#include "platform/framework/Controls.h"
#include "platform/framework/EditText.h"
#include "platform/framework/Failure.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/FrameworkText.h"
#include "platform/framework/Modal.h"
#include "platform/framework/Popup.h"
#include "platform/framework/ViewServer.h"
#include "platform/framework/Window.h"
#include "platform/system/File.h"
#include "platform/system/Utf.h"
#include "shell/CommandHandlers.h"
#include "shell/TKuvDoc.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>

namespace {

// Carries an export from the choice of format to the finished file. DoExportCommand asks for a
// format and a destination, has ExportToFile fill a temporary file beside that destination, and
// swaps it in once the writing has succeeded. ExportToFile is also the write step behind the
// exchange services, where it writes straight to the path it is given. Both option windows go
// through PoseModally, which fills the window before posing it and reads it before closing it.
constexpr std::int16_t kExportView = 1094;
constexpr std::int16_t kJpegView = 1095;
constexpr platform::IdentifierType kFormatPopup = 'frmt';
constexpr platform::IdentifierType kQualityField = 'qual';
constexpr platform::CommandNumber kOk = 'okok';
constexpr std::int16_t kReplaceQuestion = 430;
// A full redraw of the active view, so that the picture exports take a whole image.
constexpr std::int16_t kRedrawActiveView = 3;

// The window of view resource id posed modally: true when closed with OK.
template <class Read>
bool PoseModally(std::int16_t id, const std::function<void(platform::TWindow&)>& prepare, Read read)
{
  platform::TWindow* window = platform::TViewServer::NewTemplateWindow(id, nullptr);
  if (window == nullptr)
    return false;
  prepare(*window);
  // The views are read between OK and Close, while the window still exists. A cancelled window
  // never reaches read, so the caller's values stay as they were.
  const bool ok = window->PoseModally() == kOk;
  if (ok)
    read(*window);
  window->Close();
  return ok;
}

// The export format the user picks among those offered; null when cancelled.
const ExportFormat* AskFormat()
{
  // Index from 0, kept between calls so that the next dialog proposes the format last confirmed.
  // Popup items count from 1: index 2 is shown as item 3.
  static std::size_t last = 0;
  const auto formats = OfferedExportFormats();
  std::size_t chosen = last;
  const bool ok = PoseModally(
      kExportView,
      [&](platform::TWindow& w) {
        if (auto* popup = dynamic_cast<platform::TPopup*>(w.FindSubView(kFormatPopup)))
          popup->SetCurrentItem(static_cast<std::int16_t>(last + 1), false);
      },
      [&](platform::TWindow& w) {
        // An item number of 0 or less is raised to 1, so the index never goes below 0. Without the
        // popup, chosen keeps the previous index.
        if (auto* popup = dynamic_cast<platform::TPopup*>(w.FindSubView(kFormatPopup)))
          chosen = static_cast<std::size_t>(std::max<std::int16_t>(popup->GetCurrentItem(), 1) - 1);
      });
  // The bound also covers an empty list of formats, and a remembered index beyond the end of the
  // list offered now.
  if (!ok || chosen >= formats.size())
    return nullptr;
  last = chosen;
  return &formats[chosen];
}

// The JPEG options: the quality, from 0 to 100, typed in a field.
class JpegOptionsDialog : public ExportDialogs {
public:
  bool AskJpegQuality(int& quality) override
  {
    return PoseModally(
        kJpegView,
        [&](platform::TWindow& w) {
          if (auto* field = dynamic_cast<platform::TEditText*>(w.FindSubView(kQualityField)))
            field->SetText(platform::Utf8ToUtf16(std::to_string(quality)), false);
        },
        [&](platform::TWindow& w) {
          auto* field = dynamic_cast<platform::TEditText*>(w.FindSubView(kQualityField));
          if (field == nullptr)
            return;
          const std::string text = platform::Utf16ToUtf8(field->GetText());
          try {
            // stoi stops at the first character that is not a digit: "85 %" gives 85, while "150"
            // is brought down to 100. A number too large for an int throws too, and so leaves
            // quality unchanged.
            quality = std::clamp(std::stoi(text), 0, 100);
          } catch (const std::exception&) {
            // A text that is not a number keeps the quality proposed.
          }
        });
  }
};

class ShellExchangeServices : public ExchangeServices {
public:
  std::int16_t Importer(TKuvDoc& doc, KnowLoader& loader) override { return doc.Importer(&loader); }
  std::int16_t Exporter(TKuvDoc& doc, std::int32_t format, const std::string& path) override
  {
    return ExportToFile(doc, format, path);
  }
};

// The save dialog of the format's file; nothing when cancelled.
std::optional<std::filesystem::path> AskExportFile(TKuvDoc& doc, const ExportFormat& f)
{
  platform::FileDialogParams params;
  params.prompt = GetKuvMessage(f.prompt);
  const platform::TFile* current = doc.GetFile();
  const std::filesystem::path title = doc.GetTitle();
  // Only the last extension of the title is dropped before the suffix is added: "plan.old.abc"
  // proposes "plan.old" plus the suffix.
  params.defaultName = title.stem().string() + f.suffix;
  params.defaultSuffix = f.suffix;
  if (current != nullptr && !current->GetPath().empty())
    params.defaultLocation = current->GetPath().parent_path();
  return platform::GetFileDialogs().PutFile(params);
}

// Whether the user lets the export replace target, a file the save dialog was not asked about.
bool ReplaceConfirmed(const std::filesystem::path& target)
{
  const std::string name = platform::Utf8ToMacRoman(target.filename().string());
  // Any answer but OK counts as a refusal, and the export then stops before anything is written.
  return Question2(kReplaceQuestion, name.c_str()) == kOk;
}

}  // namespace

bool MustAskToReplace(const std::filesystem::path& chosen, const std::filesystem::path& target)
{
  // With an error code, a missing or unreachable target gives a status that does not exist instead
  // of throwing. Choosing "plan" when "plan.dxf" is the target and exists asks; choosing
  // "plan.dxf" itself does not.
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(target, error);
  return target != chosen && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

std::int16_t ExportToFile(TKuvDoc& doc, std::int32_t format, const std::filesystem::path& path)
{
  const ExportFormat* f = FindExportFormat(format);
  // A document without a database gets the same -1 as an unknown format, before the file is
  // touched.
  if (f == nullptr || doc.GetBase() == nullptr)
    return -1;
  if (f->redrawFirst)
    doc.Tracer(kRedrawActiveView);
  TKuvFile file(f->fileType, f->creator);
  file.Specify(path);
  if (!file.Exists())
    if (const std::int16_t error = file.CreateFile(); error != 0)
      return error;
  if (const std::int16_t error = file.OpenDataFork(platform::kWritePermission); error != 0)
    return error;
  // Emptied before writing, since an export shorter than the old contents would otherwise leave
  // their tail at the end of the file.
  std::int16_t error = file.SetDataLength(0);
  if (error == 0)
    error = WriteExport(*doc.GetBase(), format, &file, &doc);
  // The file is closed even after a failed write. The write error takes precedence; the close
  // error is answered only when the writing itself went well.
  const std::int16_t closeError = file.CloseFile();
  return error != 0 ? error : closeError;
}

void DoExportCommand(TKuvDoc& doc)
{
  const ExportFormat* f = AskFormat();
  if (f == nullptr)
    return;
  const std::optional<std::filesystem::path> chosen = AskExportFile(doc, *f);
  if (!chosen)
    return;
  const std::filesystem::path target = platform::WithDefaultSuffix(*chosen, f->suffix);
  if (MustAskToReplace(*chosen, target) && !ReplaceConfirmed(target))
    return;
  // Set for the duration of the write and put back to 1 below, whether or not the write succeeded.
  // The early returns all come before this line, so a cancelled command leaves it alone.
  gOutputFormat = f->format;
  std::filesystem::path temporary;
  // The target is not opened for writing here: until the replacement step its old contents stay in
  // place, and a failed write only costs the temporary file.
  std::int16_t error = platform::MakeTemporaryBeside(target, temporary);
  if (error == 0) {
    error = ExportToFile(doc, f->format, temporary);
    if (error == 0)
      error = platform::ReplaceWithTemporary(temporary, target, false);
    else
      std::filesystem::remove(temporary);
  }
  gOutputFormat = 1;
  // Cancelling an option dialog during the write comes back as an error code. The temporary file
  // is removed as for a failure, but no alert is shown.
  if (error != 0 && error != platform::kUserCanceled)
    platform::GetModalRunner().ShowError(platform::ExportFailureText(target, 0, error));
}

void RegisterExportServices()
{
  // Static, because the registries are handed plain pointers that must stay valid after this
  // function returns.
  static ShellExchangeServices exchange;
  static JpegOptionsDialog jpeg;
  RegisterExchangeServices(&exchange);
  ExportDialogsRegistration::Set(&jpeg);
}
