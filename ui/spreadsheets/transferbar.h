#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace Common {
class ProgressLine;
}

namespace Spreadsheets {

class EditorController;

// The line under the toolbar while a file is imported or exported: what
// runs, how far it is and a Cancel button. Quick work never shows it: it
// appears only once the work has run for kShowAfterMs.
class TransferBar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kShowAfterMs = 300;
    static constexpr int kRefreshMs = 100;

    explicit TransferBar(EditorController &controller, QWidget *parent = nullptr);

private:
    void transferChanged();
    void refresh();

    EditorController &m_controller;
    QLabel *m_label;
    Common::ProgressLine *m_line;
    QPushButton *m_cancel;
    QTimer m_showTimer;
    QTimer m_refreshTimer;
};

} // namespace Spreadsheets
