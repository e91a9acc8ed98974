#include "calendar/icsformat.h"

#include <QHash>
#include <QTimeZone>
#include <stdexcept>

namespace Calendars::Ics {

namespace {

constexpr int kMaxLineOctets = 75; // RFC 5545 3.1

QString escapeText(QString text)
{
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u';', QStringLiteral("\\;"));
    text.replace(u',', QStringLiteral("\\,"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    text.replace(u'\n', QStringLiteral("\\n"));
    return text;
}

QString unescapeText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' && i + 1 < text.size()) {
            const QChar next = text.at(++i);
            out += (next == u'n' || next == u'N') ? QChar(u'\n') : next;
        } else {
            out += c;
        }
    }
    return out;
}

// Folds a content line into 75-octet pieces without splitting a UTF-8 sequence.
void appendLine(QByteArray &out, const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    qsizetype pos = 0;
    int limit = kMaxLineOctets;
    while (bytes.size() - pos > limit) {
        qsizetype cut = pos + limit;
        while (cut > pos && (quint8(bytes.at(cut)) & 0xC0) == 0x80)
            --cut;
        out += bytes.mid(pos, cut - pos);
        out += "\r\n ";
        pos = cut;
        limit = kMaxLineOctets - 1; // the leading space counts
    }
    out += bytes.mid(pos);
    out += "\r\n";
}

QString utcStamp(const QDateTime &moment)
{
    return moment.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

QString dateStamp(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

QString frequency(Recurrence recurrence)
{
    return recurrenceKey(recurrence).toUpper();
}

struct Property
{
    QString name;
    QHash<QString, QString> params;
    QString value;
};

Property parseProperty(const QString &line)
{
    Property property;
    // The value starts after the first colon outside a quoted parameter.
    qsizetype colon = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == u'"')
            quoted = !quoted;
        else if (line.at(i) == u':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon < 0)
        return property;
    const QStringList head = line.left(colon).split(u';');
    property.name = head.first().toUpper();
    for (qsizetype i = 1; i < head.size(); ++i) {
        const qsizetype eq = head[i].indexOf(u'=');
        if (eq > 0)
            property.params.insert(head[i].left(eq).toUpper(), head[i].mid(eq + 1));
    }
    property.value = line.mid(colon + 1);
    return property;
}

// A DATE or DATE-TIME value: UTC with "Z", otherwise taken as local time
// (a TZID other than the local zone is read as local too).
struct Moment
{
    QDateTime value; // local
    bool dateOnly = false;
};

std::optional<Moment> parseMoment(const Property &property)
{
    const QString text = property.value.trimmed();
    if (text.size() == 8) {
        const QDate date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
        if (!date.isValid())
            return std::nullopt;
        return Moment{QDateTime(date, QTime(0, 0)), true};
    }
    const bool utc = text.endsWith(u'Z');
    QDateTime moment =
        QDateTime::fromString(utc ? text.chopped(1) : text, QStringLiteral("yyyyMMdd'T'HHmmss"));
    if (!moment.isValid())
        return std::nullopt;
    if (utc) {
        moment.setTimeZone(QTimeZone::utc());
        moment = moment.toLocalTime();
    }
    return Moment{moment, false};
}

void applyRule(NewEvent &event, const QString &rule)
{
    for (const QString &part : rule.split(u';')) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = part.left(eq).toUpper();
        const QString value = part.mid(eq + 1);
        if (key == u"FREQ") {
            event.recurrence = recurrenceFromKey(value.toLower());
        } else if (key == u"UNTIL") {
            const QDate until = QDate::fromString(value.left(8), QStringLiteral("yyyyMMdd"));
            if (until.isValid())
                event.recurrenceEnd = QDateTime(until, QTime(0, 0), QTimeZone::utc());
        }
    }
    if (event.recurrence == Recurrence::None)
        event.recurrenceEnd.reset();
}

QStringList unfoldedLines(const QByteArray &data)
{
    QStringList lines;
    const QString text = QString::fromUtf8(data);
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!lines.isEmpty() && (line.startsWith(u' ') || line.startsWith(u'\t')))
            lines.last() += line.mid(1);
        else
            lines.append(line);
    }
    return lines;
}

} // namespace

QByteArray write(const QList<CalendarEvent> &events, const QDateTime &stamp)
{
    QByteArray out;
    appendLine(out, QStringLiteral("BEGIN:VCALENDAR"));
    appendLine(out, QStringLiteral("VERSION:2.0"));
    appendLine(out, QStringLiteral("PRODID:-//Quillnest//Calendar//EN"));
    appendLine(out, QStringLiteral("CALSCALE:GREGORIAN"));
    for (const CalendarEvent &event : events) {
        appendLine(out, QStringLiteral("BEGIN:VEVENT"));
        appendLine(out, QStringLiteral("UID:") + event.id + QStringLiteral("@quillnest"));
        appendLine(out, QStringLiteral("DTSTAMP:") + utcStamp(stamp));
        appendLine(out, QStringLiteral("SUMMARY:") + escapeText(event.title));
        if (event.description && !event.description->isEmpty())
            appendLine(out, QStringLiteral("DESCRIPTION:") + escapeText(*event.description));
        if (event.allDay) {
            appendLine(out, QStringLiteral("DTSTART;VALUE=DATE:") + dateStamp(event.start.date()));
            // DTEND of a day-long event is the day after its last day.
            const QDate lastDay = event.end ? event.end->date() : event.start.date();
            appendLine(out, QStringLiteral("DTEND;VALUE=DATE:") + dateStamp(lastDay.addDays(1)));
        } else {
            appendLine(out, QStringLiteral("DTSTART:") + utcStamp(event.start));
            if (event.end)
                appendLine(out, QStringLiteral("DTEND:") + utcStamp(*event.end));
        }
        if (event.category && !event.category->isEmpty())
            appendLine(out, QStringLiteral("CATEGORIES:") + escapeText(*event.category));
        if (event.recurrence != Recurrence::None) {
            QString rule = QStringLiteral("RRULE:FREQ=") + frequency(event.recurrence);
            if (event.recurrenceEnd) {
                // UNTIL takes the value type of DTSTART and is inclusive.
                rule += QStringLiteral(";UNTIL=") +
                        (event.allDay ? dateStamp(*event.recurrenceEnd)
                                      : dateStamp(*event.recurrenceEnd) + QStringLiteral("T235959Z"));
            }
            appendLine(out, rule);
        }
        appendLine(out, QStringLiteral("END:VEVENT"));
    }
    appendLine(out, QStringLiteral("END:VCALENDAR"));
    return out;
}

ReadResult read(const QByteArray &data)
{
    const QStringList lines = unfoldedLines(data);
    bool sawCalendar = false;
    ReadResult result;
    std::optional<NewEvent> current;
    std::optional<Moment> start;
    std::optional<Moment> end;
    int nesting = 0; // components inside a VEVENT (VALARM) are skipped
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        const Property property = parseProperty(line);
        if (property.name == u"BEGIN") {
            const QString component = property.value.trimmed().toUpper();
            if (component == u"VCALENDAR")
                sawCalendar = true;
            else if (component == u"VEVENT" && !current) {
                current = NewEvent();
                start.reset();
                end.reset();
            } else if (current)
                ++nesting;
            continue;
        }
        if (property.name == u"END") {
            const QString component = property.value.trimmed().toUpper();
            if (current && nesting > 0) {
                --nesting;
            } else if (component == u"VEVENT" && current) {
                if (start) {
                    current->start = start->value;
                    current->allDay = start->dateOnly;
                    if (end) {
                        // An all-day DTEND is exclusive: the event ends on the day before.
                        current->end =
                            start->dateOnly
                                ? QDateTime(qMax(start->value.date(), end->value.date().addDays(-1)),
                                            QTime(23, 59, 59))
                                : end->value;
                    } else if (start->dateOnly) {
                        current->end = QDateTime(start->value.date(), QTime(23, 59, 59));
                    }
                    if (current->title.isEmpty())
                        current->title = QStringLiteral("Untitled");
                    result.events.append(*current);
                } else {
                    ++result.skipped;
                }
                current.reset();
            }
            continue;
        }
        if (!current || nesting > 0)
            continue;
        if (property.name == u"SUMMARY")
            current->title = unescapeText(property.value);
        else if (property.name == u"DESCRIPTION") {
            const QString description = unescapeText(property.value);
            if (!description.isEmpty())
                current->description = description;
        } else if (property.name == u"CATEGORIES") {
            const QString category = unescapeText(property.value);
            if (!category.isEmpty())
                current->category = category;
        } else if (property.name == u"DTSTART")
            start = parseMoment(property);
        else if (property.name == u"DTEND")
            end = parseMoment(property);
        else if (property.name == u"RRULE")
            applyRule(*current, property.value);
    }
    if (!sawCalendar)
        throw std::runtime_error("not an iCalendar file (no BEGIN:VCALENDAR)");
    return result;
}

} // namespace Calendars::Ics
