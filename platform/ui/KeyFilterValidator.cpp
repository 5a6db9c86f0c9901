/*
 * Finds what a change put into a line edit by comparing the new text with the last accepted one,
 * and filters only that part. Refusal works by rewriting the input, so the state returned is
 * always Acceptable.
 */
#include "platform/ui/KeyFilterValidator.h"

#include "platform/ui/Beep.h"

#include <QLineEdit>

#include <algorithm>

namespace platform::ui {

KeyFilterValidator::KeyFilterValidator(QLineEdit& box, int maxLength, Filter filter)
    : QValidator(&box)
    , maxLength_(maxLength)
    , filter_(std::move(filter))
{
    // Keeps the text to compare with current, for assigned texts too.
    connect(&box, &QLineEdit::textChanged, this, [this](const QString& text) { accepted_ = text; });
}

void KeyFilterValidator::assign(QLineEdit& box, const QString& text)
{
    assigning_ = true;
    box.setText(text.left(maxLength_));
    assigning_ = false;
}

KeyFilterValidator& KeyFilterValidator::of(QLineEdit& box)
{
    // The cast is unchecked: the box must already have a validator of this class.
    return *static_cast<KeyFilterValidator*>(const_cast<QValidator*>(box.validator()));
}

QValidator::State KeyFilterValidator::validate(QString& input, int& position) const
{
    if (assigning_ || input == accepted_) {
        return Acceptable;
    }
    // What is new lies between the part that stayed in front and the part that stayed behind.
    const qsizetype shorter = std::min(input.size(), accepted_.size());
    qsizetype prefix = 0;
    while (prefix < shorter && input[prefix] == accepted_[prefix]) {
        ++prefix;
    }
    qsizetype suffix = 0;
    // The bound keeps the two parts from overlapping: "aa" grown to "aaa" has prefix 2, suffix 0.
    while (suffix < shorter - prefix && input[input.size() - 1 - suffix] == accepted_[accepted_.size() - 1 - suffix]) {
        ++suffix;
    }
    const QString after = input.right(suffix);
    QString kept = input.left(prefix);
    bool dropped = false;
    for (const QChar typed : input.mid(prefix, input.size() - prefix - suffix)) {
        // The part behind counts too, so an insertion never pushes out old text.
        if (kept.size() + after.size() >= maxLength_) {
            break;
        }
        if (const std::optional<QChar> held = filter_(typed, kept.isEmpty() && after.isEmpty())) {
            kept += *held;
        } else {
            dropped = true;
        }
    }
    if (dropped) {
        beep();
    }
    position = static_cast<int>(kept.size());
    input = kept + after;
    return Acceptable;
}

} // namespace platform::ui
