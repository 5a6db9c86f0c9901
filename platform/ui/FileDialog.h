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
    std::size_t pending() const { return script_.size(); }

    // Called by openFile.
    std::optional<std::string> respond(const OpenFileRequest& request);

private:
    std::deque<std::optional<std::string>> script_;
    std::vector<OpenFileRequest> shown_;
    FileDialogResponder* previous_;
};

} // namespace platform::ui
