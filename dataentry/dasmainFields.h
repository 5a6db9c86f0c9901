#pragma once

// The events of the data-entry window's field controls: every member of the field control
// arrays is watched here and its events are routed by the member's tag to its field object, with
// the window's follow-up: the current field, the leave with its pending-key guard, the refresh of
// derived values and of the case header, enabling, spoken prompts and the field pop-up menu.

#include <QObject>

#include <cstdint>
#include <memory>
#include <string>

class QAction;
class QComboBox;
class QEvent;
class QKeyEvent;
class QListWidget;
class QMenu;
class QMouseEvent;
class QWidget;

namespace dictionary {
class clsSuperObject;
}

namespace dataentry {

class dasmain;

// In the speech mode, the spoken prompt of a field's entry box (kind 18, "Enter") or choice
// (kind 19, "Select"): the labels spoken before, the field's title and the labels after, then
// the value shown.
void speakEntryPrompt(std::int16_t kind, const dictionary::clsSuperObject& field, const std::string& shown,
                      const std::string& labelsBefore = {}, const std::string& labelsAfter = {});

class FieldEvents : public QObject {
public:
    explicit FieldEvents(dasmain& window);

    std::int16_t PendingKeyIndex = -1;
    QMenu* mnuDataEntry = nullptr;

    void Show_Variable_Menu(std::int16_t optionIndex);
    std::string SpeakLabels(const std::string& speak_labels);
    std::string Import_Text_File(std::int64_t existingLength);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Kind { MaskBox, TextBox, Combo, Combo1, SListBox, MListBox, CheckBox, Radio, Button, Frame, Label };

    void watch(QWidget& member, Kind kind);
    // The member an event of the watched object belongs to (a list's viewport, a combo's line).
    QWidget* memberOf(QObject* watched, Kind& kind) const;
    std::shared_ptr<dictionary::clsSuperObject> fieldOf(const QWidget& member) const;
    QWidget* arrayMember(Kind kind, int index) const;
    void makeCurrent(const QWidget& member);
    void change(QWidget& member, std::int16_t action, int keyCode = 0, int shift = 0, const std::string& cTag = {});
    void openMenu(const QWidget& member, std::int16_t optionIndex);
    bool f1Menu(const QWidget& member, int keyCode);
    // The leave-first step of a right click: false when the current field refuses to be left.
    bool leaveFirst();

    void gotFocus(Kind kind, QWidget& member);
    void leave(Kind kind, QWidget& member);
    // True when the key is dropped.
    bool keyDown(Kind kind, QWidget& member, QKeyEvent& event);
    void keyUp(Kind kind, QWidget& member, QKeyEvent& event);
    // True when the event is consumed.
    bool mouseDown(Kind kind, QWidget& member, QMouseEvent& event);
    void mouseUp(Kind kind, QWidget& member, QMouseEvent& event);
    void drop(QWidget& member, const std::string& text);
    void buttonClick(QWidget& member);
    void importText(QWidget& member);

    void prompt(Kind kind, QWidget& member, bool afterChange);
    std::string Describe_Combo_State(const std::string& text, const QComboBox& combo) const;
    std::string Describe_List_State(const std::string& text, const QListWidget& list) const;
    std::string Describe_MultiList_State(const std::string& text, const QListWidget& list) const;

    void buildMenu();
    void mnuDEClear_Click();
    void mnuUTD_Click();

    dasmain& window_;
    // The last leave was refused: a right click that moved the focus out of a field whose value
    // was refused opens no menu.
    bool leaveRefused_ = false;
    QAction* mnuL3_ = nullptr;
    QAction* mnuDEClear_ = nullptr;
    QAction* mnuCheckAll_ = nullptr;
    QAction* mnuUncheckAll_ = nullptr;
    QAction* mnuUTD_ = nullptr;
    QAction* mnuUTDAll_ = nullptr;
    QAction* mnusearchaid_ = nullptr;
    QAction* mnufeetinches_ = nullptr;
};

} // namespace dataentry
