#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace platform::ui {

// What a file-open dialog asks for.
struct OpenFileRequest {
    std::string title;          // empty: the dialog's own title
    std::string folder;         // where the dialog starts
    std::string fileName;       // the name offered in that folder; may be empty
    std::vector<std::string> nameFilters; // "Label (*.ext)"; empty: no filter by name
    bool programsOnly = false;  // only files the user may run are listed (and folders)
};

// The one file-open dialog: modal over the parent, picking one existing file. The chosen file's
// full path, nothing when cancelled. While a FileDialogResponder lives, it answers instead and
// nothing is shown.
std::optional<std::string> openFile(QWidget* parent, const OpenFileRequest& request);

// The folder a file dialog asked to start in folder opens: the current folder for an empty one,
// the nearest existing folder for a file's path or a path not there.
std::string fileDialogStartFolder(const std::string& folder);

// What a file-save dialog asks for.
struct SaveFileRequest {
    std::string title;          // empty: the dialog's own title
    std::string folder;         // where the dialog starts
    std::string fileName;       // the name offered; may be empty
    std::vector<std::string> nameFilters; // "Label (*.ext)"
    std::string defaultSuffix;  // added to a name typed without one, without the dot
};

// The one file-save dialog: modal over the parent, asking before it overwrites a file. The chosen
// full path, nothing when cancelled. A FileDialogResponder answers it as it answers openFile.
std::optional<std::string> saveFile(QWidget* parent, const SaveFileRequest& request);

// The test seam of file dialogs: while it lives, every request is recorded and answered from the
// script. A dialog the script does not expect ends the test program loudly, naming the request.
class FileDialogResponder {
public:
    FileDialogResponder();
    ~FileDialogResponder();
    FileDialogResponder(const FileDialogResponder&) = delete;
    FileDialogResponder& operator=(const FileDialogResponder&) = delete;

    // The script: answers for the coming dialogs, in order.
    FileDialogResponder& choose(std::string path); // the file is picked and Open pressed
    FileDialogResponder& cancel();                 // Cancel is pressed

    const std::vector<OpenFileRequest>& shown() const { return shown_; }
    const std::vector<SaveFileRequest>& savesShown() const { return savesShown_; }
    std::size_t pending() const { return script_.size(); }

    // Called by openFile.
    std::optional<std::string> respond(const OpenFileRequest& request);
    // Called by saveFile.
    std::optional<std::string> respond(const SaveFileRequest& request);

private:
    std::deque<std::optional<std::string>> script_;
    std::optional<std::string> nextAnswer(const std::string& title, const std::string& folder);

    std::vector<OpenFileRequest> shown_;
    std::vector<SaveFileRequest> savesShown_;
    FileDialogResponder* previous_;
};

} // namespace platform::ui
