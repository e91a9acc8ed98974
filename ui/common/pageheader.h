#pragma once

#include <QWidget>

class QBoxLayout;
class QHBoxLayout;
class QPushButton;

namespace Common {

// A module page's header: the title with its subtitle on the left and the
// page's controls (range or filter buttons, the create button) on the right;
// on a narrow page the controls move onto a line of their own below.
class PageHeader final : public QWidget
{
    Q_OBJECT
public:
    PageHeader(const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    void addControl(QWidget *control);
    void setCompact(bool compact);

private:
    QBoxLayout *m_layout;
    QHBoxLayout *m_controls;
};

// A list's empty state: a title, a line of text and the create button, centred.
QWidget *emptyState(const QString &title, const QString &text, QPushButton *create);

// A page's loading state: a spinner over `text` ("Loading habits..."), centred.
QWidget *loadingPage(const QString &text);

} // namespace Common
