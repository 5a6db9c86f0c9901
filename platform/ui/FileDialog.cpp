#include "platform/ui/FileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QStringList>

#include <utility>

namespace platform::ui {

namespace detail {

// One slot per process, as the responder's: a default-visibility static of an inline function is
// unified by the dynamic linker across the shared libraries that link this library.
[[gnu::visibility("default")]] inline FileDialogResponder*& fileDialogResponderSlot()
{
    static FileDialogResponder* installed = nullptr;
    return installed;
}

} // namespace detail

namespace {

// Folders, and the files the user may run. The file model's own permission filter cannot say
// this (it hides files that have a permission the filter lacks), so the view is filtered here.
class ProgramsOnly : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (files == nullptr) {
            return true;
        }
        const QFileInfo entry = files->fileInfo(files->index(row, 0, parent));
        return entry.isDir() || entry.isExecutable();
    }
};

std::optional<std::string> showOpenFileDialog(QWidget* parent, const OpenFileRequest& request)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return std::nullopt;
    }
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("openFileDialog"));
    // Qt's own dialog: the desktop's may not honour the filter of programs.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!request.title.empty()) {
        dialog.setWindowTitle(QString::fromStdString(request.title));
    }
    if (request.programsOnly) {
        dialog.setProxyModel(new ProgramsOnly(&dialog));
    }
    QStringList filters;
    for (const std::string& filter : request.nameFilters) {
        filters << QString::fromStdString(filter);
    }
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
    }
    dialog.setDirectory(QString::fromStdString(fileDialogStartFolder(request.folder)));
    if (!request.fileName.empty()) {
        dialog.selectFile(QString::fromStdString(request.fileName));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front().toStdString();
}

} // namespace

std::string fileDialogStartFolder(const std::string& folder)
{
    // An empty start is the current folder, as the system's own dialogs take it; a file's path or
    // a name not yet there starts in the nearest folder that exists.
    QFileInfo place(folder.empty() ? QDir::currentPath() : QString::fromStdString(folder));
    while (!place.isDir() && !place.isRoot()) {
        place = QFileInfo(place.absolutePath());
    }
    return QDir::cleanPath(place.absoluteFilePath()).toStdString();
}

std::optional<std::string> openFile(QWidget* parent, const OpenFileRequest& request)
{
    if (FileDialogResponder* responder = detail::fileDialogResponderSlot()) {
        return responder->respond(request);
    }
    return showOpenFileDialog(parent, request);
}

FileDialogResponder::FileDialogResponder()
    : previous_(std::exchange(detail::fileDialogResponderSlot(), this))
{
}

FileDialogResponder::~FileDialogResponder()
{
    detail::fileDialogResponderSlot() = previous_;
}

FileDialogResponder& FileDialogResponder::choose(std::string path)
{
    script_.emplace_back(std::move(path));
    return *this;
}

FileDialogResponder& FileDialogResponder::cancel()
{
    script_.emplace_back(std::nullopt);
    return *this;
}

std::optional<std::string> FileDialogResponder::respond(const OpenFileRequest& request)
{
    shown_.push_back(request);
    if (script_.empty()) {
        qFatal("FileDialogResponder: unexpected file dialog (the script is empty): title \"%s\", folder \"%s\"",
               request.title.c_str(), request.folder.c_str());
    }
    std::optional<std::string> answer = std::move(script_.front());
    script_.pop_front();
    return answer;
}

} // namespace platform::ui
