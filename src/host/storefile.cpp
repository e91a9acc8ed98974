#include "host/storefile.h"

#include "bridge/bridgeerror.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Host {

namespace {

QString describeErrno(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("disk full");
    case ELOOP:
        return QStringLiteral("it is a symbolic link, which is not followed");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

Bridge::BridgeError failure(const char *what, const QString &path, int error)
{
    return Bridge::BridgeError(QStringLiteral("failed to %1 store file %2: %3")
                                   .arg(QLatin1String(what), path, describeErrno(error)));
}

// Closes the descriptor on every path out.
class Descriptor final
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

void refuseLink(const char *what, const QString &path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode))
        throw failure(what, path, ELOOP);
}

} // namespace

std::optional<QByteArray> readStoreFile(const QString &path)
{
    Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw failure("read", path, errno);
    }
    QByteArray content;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw failure("read", path, errno);
        if (n == 0)
            return content;
        content.append(buffer, n);
    }
}

void writeStoreFile(const QString &path, const QByteArray &content)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw failure("save", path, errno ? errno : EACCES);
    refuseLink("save", path);
    QByteArray temporary = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                             QStringLiteral(".XXXXXX"));
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0)
        throw failure("save", path, errno);
    const auto fail = [&](int error) {
        ::unlink(temporary.constData());
        return failure("save", path, error);
    };
    for (qsizetype written = 0; written < content.size();) {
        const ssize_t n = ::write(fd.get(), content.constData() + written, size_t(content.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw fail(errno);
        written += n;
    }
    if (::fsync(fd.get()) != 0 || ::close(fd.release()) != 0)
        throw fail(errno);
    // rename() replaces whatever sits at the name, a link included, without
    // following it; the check above has already refused a link.
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0)
        throw fail(errno);
    Descriptor folder(
        ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
}

} // namespace Host
