#pragma once

#include <QChar>
#include <QString>
#include <QValidator>

#include <functional>
#include <optional>

class QLineEdit;

namespace platform::ui {

// A box's limit and key rule for all that lands in it, typed, pasted or dropped: each new character
// is filtered as if typed where it lands, a dropped one beeps and takes no room, and what the limit
// leaves no room for is cut. (The box's own length limit would cut before filtering.) The window's
// own texts go in unfiltered through assign().
class KeyFilterValidator : public QValidator {
public:
    // The character the box keeps for a typed one, or nothing to drop it.
    using Filter = std::function<std::optional<QChar>(QChar typed, bool boxEmpty)>;

    KeyFilterValidator(QLineEdit& box, int maxLength, Filter filter);

    // Puts text into the box unfiltered, cut to the limit.
    void assign(QLineEdit& box, const QString& text);
    // The validator of a box that has one of these.
    static KeyFilterValidator& of(QLineEdit& box);

    State validate(QString& input, int& position) const override;

private:
    int maxLength_;
    Filter filter_;
    QString accepted_;
    bool assigning_ = false;
};

} // namespace platform::ui
