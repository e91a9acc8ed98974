#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace Common {

// A newer release than this build, as the update check found it.
struct UpdateInfo
{
    QString version;
    QString notes;
    QString pubDate;
    std::optional<QString> downloadUrl; // none: the notice has no download button
};

// The update information of the current sign-in. The check finishes after
// the first page is shown, so pages that show it follow `changed`.
class UpdateAvailability final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<UpdateInfo> &info() const { return m_info; }
    void setInfo(std::optional<UpdateInfo> info);

Q_SIGNALS:
    void changed();

private:
    std::optional<UpdateInfo> m_info;
};

} // namespace Common
