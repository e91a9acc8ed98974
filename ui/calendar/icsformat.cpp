#include "calendar/icsformat.h"

#include "calendar/icsrule.h"
#include "calendar/icszones.h"

#include <QHash>
#include <QSet>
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
        // An event that came from another program keeps that program's UID,
        // so importing the file there again finds it; others carry their id.
        appendLine(out, QStringLiteral("UID:") + event.uid.value_or(event.id));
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

namespace {

QString tzidOf(const Property &property)
{
    QString tzid = property.params.value(QStringLiteral("TZID"));
    if (tzid.size() >= 2 && tzid.startsWith(u'"') && tzid.endsWith(u'"'))
        tzid = tzid.mid(1, tzid.size() - 2);
    return tzid;
}

void readObservanceRule(Observance &observance, const QString &rule)
{
    for (const QString &part : rule.toUpper().split(u';')) {
        if (part.startsWith(u"BYMONTH=")) {
            observance.byMonth = part.mid(8).toInt();
        } else if (part.startsWith(u"BYDAY=")) {
            const QString day = part.mid(6);
            observance.byWeekday = weekdayNumber(day);
            observance.byWeekdayOrdinal = day.size() > 2 ? day.chopped(2).toInt() : 1;
        } else if (part.startsWith(u"UNTIL=")) {
            const QDate until = QDate::fromString(part.mid(6, 8), QStringLiteral("yyyyMMdd"));
            if (until.isValid())
                observance.until = until;
        }
    }
}

// The VTIMEZONE definitions of the file (they may come after the events).
ZoneTable readZones(const QList<Property> &properties)
{
    ZoneTable zones;
    QString tzid;
    std::optional<Observance> observance;
    bool inZone = false;
    for (const Property &property : properties) {
        const QString value = property.value.trimmed().toUpper();
        if (property.name == u"BEGIN" && value == u"VTIMEZONE") {
            inZone = true;
            tzid.clear();
        } else if (property.name == u"END" && value == u"VTIMEZONE") {
            inZone = false;
        } else if (!inZone) {
            continue;
        } else if (property.name == u"TZID" && !observance) {
            tzid = property.value.trimmed();
        } else if (property.name == u"BEGIN" && (value == u"STANDARD" || value == u"DAYLIGHT")) {
            observance = Observance();
        } else if (property.name == u"END" && observance) {
            if (observance->onset.isValid() && !tzid.isEmpty())
                zones[tzid].append(*observance);
            observance.reset();
        } else if (!observance) {
            continue;
        } else if (property.name == u"DTSTART") {
            observance->onset =
                QDateTime::fromString(property.value.trimmed().left(15), QStringLiteral("yyyyMMdd'T'HHmmss"));
        } else if (property.name == u"TZOFFSETFROM") {
            observance->offsetFromSeconds = parseUtcOffset(property.value).value_or(0);
        } else if (property.name == u"TZOFFSETTO") {
            observance->offsetToSeconds = parseUtcOffset(property.value).value_or(0);
        } else if (property.name == u"RRULE") {
            readObservanceRule(*observance, property.value);
        }
    }
    return zones;
}

// One VEVENT while it is read.
struct EventDraft
{
    NewEvent event;
    std::optional<Moment> start;
    std::optional<Moment> end;
    std::optional<qint64> durationSeconds;
    QString rule;
    bool hasExceptions = false; // EXDATE or RDATE: dates the calendar cannot leave out or add
    bool isOverride = false;    // RECURRENCE-ID: one changed occurrence of a series
};

// The finished event, or nullopt when it has no readable start.
std::optional<NewEvent> finish(EventDraft &draft, bool &simplified)
{
    if (!draft.start)
        return std::nullopt;
    NewEvent &event = draft.event;
    const Moment &start = *draft.start;
    event.start = start.value;
    event.allDay = start.dateOnly;
    if (draft.end) {
        // An all-day DTEND is exclusive: the event ends on the day before.
        event.end = start.dateOnly ? QDateTime(qMax(start.value.date(), draft.end->value.date().addDays(-1)),
                                               QTime(23, 59, 59))
                                   : draft.end->value;
    } else if (draft.durationSeconds && *draft.durationSeconds > 0) {
        const QDateTime end = start.value.addSecs(*draft.durationSeconds);
        event.end = start.dateOnly
                        ? QDateTime(qMax(start.value.date(), end.date().addDays(-1)), QTime(23, 59, 59))
                        : end;
    } else if (start.dateOnly) {
        event.end = QDateTime(start.value.date(), QTime(23, 59, 59));
    }
    if (event.end && *event.end < event.start)
        event.end = event.start;
    simplified = false;
    if (!draft.rule.isEmpty()) {
        const RepeatRule rule = readRule(draft.rule, event.start);
        event.recurrence = rule.recurrence;
        if (rule.recurrence != Recurrence::None && rule.lastDay)
            event.recurrenceEnd = QDateTime(*rule.lastDay, QTime(0, 0), QTimeZone::utc());
        simplified = rule.simplified || draft.hasExceptions;
    }
    if (event.title.isEmpty())
        event.title = QStringLiteral("Untitled");
    return event;
}

// Adds the read events to `result`: overrides of single occurrences and
// repeated UIDs are left out, simplified series counted once.
class Collector
{
public:
    explicit Collector(ReadResult &result) : m_result(result) {}

    void add(EventDraft &draft)
    {
        bool simplified = false;
        const std::optional<NewEvent> event = finish(draft, simplified);
        const std::optional<QString> uid = draft.event.uid;
        if (draft.isOverride) {
            countSimplified(uid);
        } else if (!event) {
            ++m_result.skipped;
        } else if (uid && m_seen.contains(*uid)) {
            ++m_result.duplicates;
        } else {
            if (uid)
                m_seen.insert(*uid);
            if (simplified)
                countSimplified(uid);
            m_result.events.append(*event);
        }
    }

private:
    void countSimplified(const std::optional<QString> &uid)
    {
        if (uid && m_simplified.contains(*uid))
            return;
        if (uid)
            m_simplified.insert(*uid);
        ++m_result.simplified;
    }

    ReadResult &m_result;
    QSet<QString> m_seen;
    QSet<QString> m_simplified;
};

void readEventProperty(EventDraft &draft, const Property &property, const ZoneTable &zones)
{
    NewEvent &event = draft.event;
    const QString &name = property.name;
    if (name == u"SUMMARY") {
        event.title = unescapeText(property.value);
    } else if (name == u"DESCRIPTION") {
        const QString description = unescapeText(property.value);
        if (!description.isEmpty())
            event.description = description;
    } else if (name == u"CATEGORIES") {
        const QString category = unescapeText(property.value);
        if (!category.isEmpty())
            event.category = category;
    } else if (name == u"UID") {
        const QString uid = property.value.trimmed();
        if (!uid.isEmpty())
            event.uid = uid;
    } else if (name == u"DTSTART") {
        draft.start = parseMoment(property.value, tzidOf(property), zones);
    } else if (name == u"DTEND") {
        draft.end = parseMoment(property.value, tzidOf(property), zones);
    } else if (name == u"DURATION") {
        draft.durationSeconds = parseDuration(property.value);
    } else if (name == u"RRULE") {
        draft.rule = property.value;
    } else if (name == u"EXDATE" || name == u"RDATE") {
        draft.hasExceptions = true;
    } else if (name == u"RECURRENCE-ID") {
        draft.isOverride = true;
    }
}

} // namespace

ReadResult read(const QByteArray &data)
{
    QList<Property> properties;
    for (const QString &line : unfoldedLines(data)) {
        if (!line.trimmed().isEmpty())
            properties.append(parseProperty(line));
    }
    const ZoneTable zones = readZones(properties);

    bool sawCalendar = false;
    ReadResult result;
    Collector collector(result);
    std::optional<EventDraft> current;
    // Components open inside the VEVENT (VALARM, ...), innermost last. An
    // END:VEVENT closes those left open, so an unclosed VALARM cannot
    // swallow the rest of the file; a BEGIN:VEVENT inside an open one means
    // that one's END was lost, and it is skipped.
    QStringList inner;
    for (const Property &property : properties) {
        const QString component = property.value.trimmed().toUpper();
        if (property.name == u"BEGIN") {
            if (component == u"VCALENDAR") {
                sawCalendar = true;
            } else if (component == u"VEVENT") {
                if (current)
                    ++result.skipped;
                current = EventDraft();
                inner.clear();
            } else if (current) {
                inner.append(component);
            }
        } else if (property.name == u"END") {
            if (current && component == u"VEVENT") {
                collector.add(*current);
                current.reset();
                inner.clear();
            } else if (current) {
                if (const qsizetype at = inner.lastIndexOf(component); at >= 0)
                    inner.resize(at);
            }
        } else if (current && inner.isEmpty()) {
            readEventProperty(*current, property, zones);
        }
    }
    if (current)
        ++result.skipped; // the file ended inside a VEVENT
    if (!sawCalendar)
        throw std::runtime_error("not an iCalendar file (no BEGIN:VCALENDAR)");
    return result;
}

} // namespace Calendars::Ics
