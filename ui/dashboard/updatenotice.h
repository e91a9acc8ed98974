#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace Common {
class UpdateAvailability;
}

namespace Dashboard {

// The strip above the cards when a newer release exists: "Quillnest v…
// is available", the release notes and, with a download address,
// "Update Now". Hidden while there is nothing to announce; follows the
// update check, which may finish after the page is shown.
class UpdateNotice final : public QFrame
{
    Q_OBJECT
public:
    explicit UpdateNotice(const Common::UpdateAvailability *update, QWidget *parent = nullptr);

    QPushButton *updateButton() const { return m_updateNow; }

Q_SIGNALS:
    // The user asked to open the download address.
    void openRequested(const QString &url);

private:
    void refresh();

    const Common::UpdateAvailability *m_update;
    QLabel *m_headline;
    QLabel *m_notes;
    QPushButton *m_updateNow;
    QString m_url;
};

} // namespace Dashboard
