#pragma once

// The small dialog "Correction Type" that asks which kind of correction Correct Assessment makes
// of an exported assessment: a modification or an inactivation.

#include <QDialog>

#include <array>
#include <string>

class QLabel;
class QPushButton;
class QRadioButton;

namespace management {

class Correction : public QDialog {
    Q_OBJECT

public:
    explicit Correction(QWidget* parent = nullptr);

    // "0" modify, "1" inactivate; empty after Cancel (and before either).
    const std::string& CorrectionChoice() const { return choice_; }

    void cmdCorr_Click(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* lblCorr;
    std::array<QRadioButton*, 2> optcorr{};
    std::array<QPushButton*, 2> cmdCorr{};
    std::string choice_;
};

// Shows the dialog modally over parent; its choice ("0", "1" or empty).
std::string AskCorrectionChoice(QWidget* parent);

} // namespace management
