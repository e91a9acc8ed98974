#include "app/appicon.h"

#include "host/appconfig.h"

namespace App {

QIcon appIcon()
{
    QIcon embedded;
    // The sizes rendered by packaging/CMakeLists.txt; Qt loads a file only
    // when that size is drawn.
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        embedded.addFile(QStringLiteral(":/quillnest/icons/%1.png").arg(size), QSize(size, size));
    }
    return QIcon::fromTheme(QString::fromLatin1(Host::kAppIdentifier), embedded);
}

} // namespace App
