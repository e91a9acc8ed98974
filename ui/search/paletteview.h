#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListView;

namespace Search {

class IndexBuilder;
class PaletteController;

// The search and command palette over the window: a field ("Search"), a
// line for the index's first build, and the list of rows ("Results").
// Up and Down move through the rows while typing; Enter opens the row and
// closes; Ctrl+Enter opens it and keeps the palette; Escape closes.
class PaletteView final : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kPanelWidthPx = 640;

    // `builder` may be null (no build running this session).
    PaletteView(PaletteController *controller, IndexBuilder *builder, QWidget *window);

    QLineEdit *field() const { return m_field; }
    QListView *results() const { return m_results; }
    QLabel *status() const { return m_status; }

    // Shows over the window, the field focused and the last opened items listed.
    void present();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeOverWindow();
    void openCurrent(bool keepOpen);
    void moveSelection(int steps);
    void showRows(const QString &typed);

    PaletteController *m_controller;
    QWidget *m_window;
    QLineEdit *m_field;
    QLabel *m_status;
    QListView *m_results;
    QLabel *m_empty;
    QString m_buildText;
};

} // namespace Search
