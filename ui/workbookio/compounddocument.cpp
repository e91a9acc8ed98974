#include "workbookio/compounddocument.h"

#include "workbookio/workbookerror.h"

#include <QFile>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-utils.h>

#include <memory>
#include <mutex>

namespace WorkbookIo {

namespace {

constexpr qint64 SectorSize = 512;

[[noreturn]] void throwUnreadable(const QString &detail)
{
    throw Error(QStringLiteral("the file is not a readable XLS file (%1)").arg(detail));
}

struct GObjectUnref
{
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T> using GPtr = std::unique_ptr<T, GObjectUnref>;

void initialiseGsf()
{
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

GsfInput *findWorkbookStream(GsfInfile *document)
{
    // Names are compared without case, as Excel itself does.
    const int count = gsf_infile_num_children(document);
    for (const char *wanted : {"Workbook", "Book"})
        for (int i = 0; i < count; ++i)
            if (const char *name = gsf_infile_name_by_index(document, i); name && qstricmp(name, wanted) == 0)
                return gsf_infile_child_by_index(document, i);
    return nullptr;
}

} // namespace

QByteArray readWorkbookStream(const QString &path, qint64 byteLimit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("the file cannot be opened (%1)").arg(file.errorString()));
    if (file.size() > byteLimit)
        throwUnreadable(QStringLiteral("it is larger than %1 MiB").arg(byteLimit >> 20));
    QByteArray bytes = file.readAll();
    // Some writers end the file inside its last sector; the missing bytes
    // can only be unused padding, so the file is read as if they were there.
    if (const qint64 tail = bytes.size() % SectorSize)
        bytes.append(QByteArray(SectorSize - tail, '\0'));

    initialiseGsf();
    GPtr<GsfInput> input(
        gsf_input_memory_new(reinterpret_cast<const guint8 *>(bytes.constData()), bytes.size(), FALSE));
    GError *error = nullptr;
    GPtr<GsfInfile> document(gsf_infile_msole_new(input.get(), &error));
    if (!document) {
        const QString reason = error ? QString::fromUtf8(error->message) : QString();
        g_clear_error(&error);
        throwUnreadable(QStringLiteral("it is not an Excel 97-2003 workbook: %1").arg(reason));
    }
    GPtr<GsfInput> stream(findWorkbookStream(document.get()));
    if (!stream)
        throwUnreadable(QStringLiteral("it holds no workbook stream"));
    const gsf_off_t size = gsf_input_size(stream.get());
    if (size > byteLimit)
        throwUnreadable(QStringLiteral("its workbook is larger than %1 MiB").arg(byteLimit >> 20));
    QByteArray workbook(qsizetype(size), Qt::Uninitialized);
    if (size > 0 && !gsf_input_read(stream.get(), size_t(size), reinterpret_cast<guint8 *>(workbook.data())))
        throwUnreadable(QStringLiteral("its workbook stream cannot be read"));
    return workbook;
}

} // namespace WorkbookIo
