#pragma once

#include <QObject>
#include <map>
#include <string>

class QWidget;

namespace colvexa::test {

// Counts the paint events that a window and the controls it holds at construction receive,
// by object name ("" for an unnamed one), from construction until Stop() or the end of the
// object. Of("Panel1") -> how often Panel1 painted.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& window);

    // Stops counting; the counts stay.
    void Stop();

    long Of(const std::string& name) const;
    long Total() const;
    // Every control that painted at least once, by name.
    const std::map<std::string, long>& ByName() const { return by_name_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    std::map<std::string, long> by_name_;
};

}  // namespace colvexa::test
