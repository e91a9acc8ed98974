#pragma once

#include <QWidget>

namespace Shell {

// The page of a module that this build does not have yet.
class PlaceholderPage final : public QWidget
{
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString &title, QWidget *parent = nullptr);
};

} // namespace Shell
