#include "platform/PendingPaint.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace PendingPaint {

void process(const std::function<bool()>& done) {
  constexpr QEventLoop::ProcessEventsFlags kNoInput = QEventLoop::ExcludeUserInputEvents;
  if (!done()) {
    QElapsedTimer clock;
    clock.start();
    QTimer wake;  // the wait below ends at least this often
    wake.start(5);
    while (!done() && clock.elapsed() < kMaxWaitMs)
      QCoreApplication::processEvents(kNoInput | QEventLoop::WaitForMoreEvents);
  }
  QCoreApplication::processEvents(kNoInput);
}

namespace {
// Notes that the window it watches had a paint event. Qt paints a window
// and hands the result to the window system in one go, so once the event
// processing that painted it has returned, the paint is on its way.
class PaintWatch : public QObject {
 public:
  bool painted = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return QObject::eventFilter(watched, event);
  }
};
}  // namespace

void untilPainted(QWidget* window) {
  const QPointer<QWidget> shown = window;
  PaintWatch watch;
  if (shown) shown->installEventFilter(&watch);
  process([&] { return !shown || !shown->isVisible() || watch.painted; });
  if (shown) shown->removeEventFilter(&watch);
}

}  // namespace PendingPaint
