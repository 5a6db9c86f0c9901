#pragma once

// The progress picture of the export and file windows: the percentage with "%" centred, a filled
// bar over that share of the width under which the text shows inverted, and a sunken border. The
// percentage is also kept in the widget's "tag" property.

#include <QFrame>

#include <cstdint>

namespace exchange {

// For done steps of a total: 100 - int((total - min(done, total)) * 100 / total), kept between 0
// and 100. A total of nothing is complete (100).
int progressPercent(std::int64_t done, std::int64_t total);

class ProgressPicture : public QFrame {
    Q_OBJECT

public:
    explicit ProgressPicture(QWidget* parent = nullptr);

    // Shows the percentage of done steps of the total; repaints only when the percentage changes.
    void showProgress(std::int64_t done, std::int64_t total);
    int percent() const { return percent_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int percent_ = 0;
};

} // namespace exchange
