// The floor for start-up: a bare Qt Widgets window with one label, timed
// from process start to its first frame the same way quillnest
// --startup-report times itself.
#include "app/startupreport.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstdio>

namespace {

class BareWindow final : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    bool event(QEvent *event) override
    {
        const bool handled = QLabel::event(event);
        if (!m_framed && event->type() == QEvent::Paint) {
            m_framed = true;
            std::printf("startup: first frame after %.0f ms\n", App::millisecondsSinceProcessStart());
            std::printf("startup: first screen after %.0f ms, peak memory %.1f MiB\n",
                        App::millisecondsSinceProcessStart(), App::peakMemoryMiB());
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return handled;
    }

private:
    bool m_framed = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BareWindow window(QStringLiteral("Hello"));
    window.resize(1200, 800);
    window.show();
    return app.exec();
}
