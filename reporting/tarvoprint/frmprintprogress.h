#pragma once

// The progress window of a print: the item line, the patient and assessment texts, the five step
// rows with their pictures, and the two buttons that end a wait.

#include <QWidget>

#include <array>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace printing {

enum class StepMark { Running, Done, None };

class frmprintprogress final : public QWidget {
    Q_OBJECT
public:
    frmprintprogress();

    // Step 1 to 5: the arrow while it runs, the done picture once finished, or neither.
    void markStep(int step, StepMark mark);
    // Hides the done pictures of steps 1 to 4.
    void clearDoneMarks();
    // The captions and visibility for one form (the library's print_TARVO_progress).
    void prepareForForm(bool waitForReaderToFinish);

    // Closed by its close box or by Command1: the next use loads a new window.
    bool unloaded() const { return unloaded_; }
    // Hides the window and lets it go.
    void unload();

    QLineEdit* txtPrnStat1 = nullptr;
    QLineEdit* txtPrnStat2 = nullptr;
    QLineEdit* txtPrnID1 = nullptr;
    QLineEdit* txtPrnID2 = nullptr;
    QLineEdit* txtPrnID3 = nullptr;
    QLabel* lblPrnStat1 = nullptr;
    QLabel* lblPrnStat2 = nullptr;
    QLabel* lblPrnID1 = nullptr;
    QLabel* lblPrnID2 = nullptr;
    QLabel* lblPrnID3 = nullptr;
    std::array<QLabel*, 5> stepCaptions{};
    std::array<QLabel*, 5> runningPictures{};
    std::array<QLabel*, 5> donePictures{};
    QPushButton* Command1 = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Command1_Click();
    void cmdCancel_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool unloaded_ = false;
};

// The state's progress window, loaded (and the cancel request cleared) when there is none.
frmprintprogress& progressWindow();
// Closes the state's progress window, when one is loaded.
void unloadProgressWindow();

} // namespace printing
