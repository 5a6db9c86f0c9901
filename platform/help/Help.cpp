/*
 * Turns a help look-up into a window on the screen. The four look-ups differ only in the page they
 * want and pass that choice to show() as a function; show() loads the file, picks the page, then
 * reuses or creates the viewer. No list of viewers is kept here: each carries a key made from its
 * file's path, so findViewer() has to build the key the same way as show().
 */
#include "platform/help/Help.h"

#include "platform/win/Folders.h"

#include <QApplication>
#include <QScreen>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>

namespace fs = std::filesystem;

namespace platform::help {

namespace {

// One viewer per file, whatever the spelling or the way the path names it.
std::string viewerKey(const std::string& resolvedPath)
{
    std::error_code error;
    // Resolves links and dot segments, so two paths to one file give one key; if that fails, the
    // path itself is the key.
    const fs::path canonical = fs::canonical(resolvedPath, error);
    return error ? resolvedPath : canonical.string();
}

HelpViewer* viewerWithKey(const std::string& key)
{
    // Searching Qt's own list of windows leaves no stored pointer to go stale when a viewer is
    // deleted.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* viewer = qobject_cast<HelpViewer*>(window); viewer && viewer->key() == key) {
            return viewer;
        }
    }
    return nullptr;
}

void placeOver(HelpViewer& viewer, const QWidget* owner)
{
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
    // Client areas: the frames are not known before the window is shown.
    QRect area(QPoint(), QSize(640, 480).boundedTo(available.size()));
    area.moveCenter(owner ? owner->geometry().center() : available.center());
    // QRect::right() is the last column inside, hence the + 1: on columns 0 to 1919 a width of 640
    // allows a left edge up to 1280. The size was bounded to the screen above, so the lower limit
    // cannot pass the upper one, as clamp requires.
    area.moveLeft(std::clamp(area.left(), available.left(), available.right() - area.width() + 1));
    area.moveTop(std::clamp(area.top(), available.top(), available.bottom() - area.height() + 1));
    viewer.setGeometry(area);
}

std::optional<HelpError> show(QWidget* owner, const std::string& helpFile,
                              const std::function<Page(const HelpFile&)>& pageOf)
{
    try {
        HelpFile file = HelpFile::load(helpFile);
        Page page = pageOf(file);
        // A missing application and one without widgets both give null here.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            return HelpError(HelpError::Kind::NoDisplay,
                             "The help file " + helpFile + " cannot be shown without a window system.");
        }
        const std::string key = viewerKey(file.path());
        HelpViewer* viewer = viewerWithKey(key);
        if (!viewer) {
            QWidget* window = owner ? owner->window() : nullptr;
            // Owned by the owner's window, or deleted when closed (the viewer deletes itself on close).
            viewer = new HelpViewer(key, file, window);
            // Only a new viewer is placed; a reused one stays where the user left it.
            placeOver(*viewer, window);
        }
        viewer->display(std::move(file), std::move(page));
        viewer->show();
        viewer->raise();
        viewer->activateWindow();
        return std::nullopt;
    } catch (const HelpError& error) {
        // Must come before the std::exception handler, which would otherwise turn each kind into
        // Unreadable.
        return error;
    } catch (const std::exception& error) {
        return HelpError(HelpError::Kind::Unreadable, "The help file " + helpFile + " could not be read: " +
                                                          error.what());
    }
}

} // namespace

std::optional<HelpError> showContext(QWidget* owner, const std::string& helpFile, std::int32_t contextId)
{
    return show(owner, helpFile, [contextId](const HelpFile& file) { return file.contextPage(contextId); });
}

std::optional<HelpError> showKeyword(QWidget* owner, const std::string& helpFile, const std::string& keyword)
{
    // The captured reference is enough because show() calls the function before it returns.
    return show(owner, helpFile, [&keyword](const HelpFile& file) { return file.keywordPage(keyword); });
}

std::optional<HelpError> showContents(QWidget* owner, const std::string& helpFile)
{
    return show(owner, helpFile, [](const HelpFile& file) { return file.contentsPage(); });
}

std::optional<HelpError> showFinder(QWidget* owner, const std::string& helpFile)
{
    return show(owner, helpFile, [](const HelpFile& file) { return file.indexPage(); });
}

HelpViewer* findViewer(const std::string& helpFile)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || helpFile.empty()) {
        return nullptr;
    }
    // Resolves the name first, as HelpFile::load does, so the key equals the one show() gave the
    // viewer.
    return viewerWithKey(viewerKey(platform::win::resolveFileName(helpFile)));
}

} // namespace platform::help
