#include "dashboard/dashboardrules.h"

#include <QLocale>
#include <QSet>
#include <cmath>

namespace Dashboard {

namespace {

const QLocale &english()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// The time part of a stored due value, when it has one other than midnight.
std::optional<QTime> dueTime(const QString &dueDate)
{
    if (dueDate.size() < 16 || dueDate.at(10) != QLatin1Char('T'))
        return std::nullopt;
    const QTime time = QTime::fromString(dueDate.mid(11, 5), QStringLiteral("HH:mm"));
    if (!time.isValid() || time == QTime(0, 0))
        return std::nullopt;
    return time;
}

QString clock12(const QTime &time)
{
    return english().toString(time, QStringLiteral("hh:mm AP"));
}

} // namespace

const QList<Quotation> &quotations()
{
    static const QList<Quotation> list{
        {"The secret of getting ahead is getting started.", "Mark Twain"},
        {"Well done is better than well said.", "Benjamin Franklin"},
        {"It always seems impossible until it's done.", "Nelson Mandela"},
        {"Quality is not an act, it is a habit.", "Aristotle"},
        {"The journey of a thousand miles begins with one step.", "Lao Tzu"},
        {"Whatever you are, be a good one.", "Abraham Lincoln"},
        {"Simplicity is the ultimate sophistication.", "Leonardo da Vinci"},
        {"Energy and persistence conquer all things.", "Benjamin Franklin"},
        {"Do what you can, with what you have, where you are.", "Theodore Roosevelt"},
        {"Action is the foundational key to all success.", "Pablo Picasso"},
        {"It does not matter how slowly you go as long as you do not stop.", "Confucius"},
        {"Great things are done by a series of small things brought together.", "Vincent van Gogh"},
        {"Nothing will work unless you do.", "Maya Angelou"},
        {"Well begun is half done.", "Aristotle"},
        {"Lost time is never found again.", "Benjamin Franklin"},
        {"The best way out is always through.", "Robert Frost"},
        {"Little by little, one travels far.", "J. R. R. Tolkien"},
        {"Focus on being productive instead of busy.", "Tim Ferriss"},
        {"You miss 100% of the shots you don't take.", "Wayne Gretzky"},
        {"Either you run the day or the day runs you.", "Jim Rohn"},
        {"Small deeds done are better than great deeds planned.", "Peter Marshall"},
        {"Do the hard jobs first. The easy jobs will take care of themselves.", "Dale Carnegie"},
        {"He who has a why to live can bear almost any how.", "Friedrich Nietzsche"},
        {"What we fear doing most is usually what we most need to do.", "Tim Ferriss"},
        {"Genius is one percent inspiration and ninety-nine percent perspiration.", "Thomas Edison"},
        {"Start where you are. Use what you have. Do what you can.", "Arthur Ashe"},
        {"Dream big and dare to fail.", "Norman Vaughan"},
        {"Believe you can and you're halfway there.", "Theodore Roosevelt"},
        {"The way to get started is to quit talking and begin doing.", "Walt Disney"},
        {"Done is better than perfect.", "Sheryl Sandberg"},
        {"Amateurs sit and wait for inspiration, the rest of us just get up and go to work.", "Stephen King"},
        {"If you spend too much time thinking about a thing, you'll never get it done.", "Bruce Lee"},
        {"Plans are nothing; planning is everything.", "Dwight D. Eisenhower"},
        {"Hard work beats talent when talent doesn't work hard.", "Tim Notke"},
        {"The future depends on what you do today.", "Mahatma Gandhi"},
    };
    return list;
}

int quotationIndex(qint64 secondsSinceEpoch)
{
    const qint64 slot = secondsSinceEpoch / 30;
    return int(slot % quotations().size());
}

double quotationProgress(qint64 secondsSinceEpoch)
{
    return double(secondsSinceEpoch % 30) / 30.0;
}

QString greeting(const QString &userName)
{
    const QString first = userName.split(QLatin1Char(' ')).value(0);
    return QStringLiteral("Hello, ") + (first.isEmpty() ? QStringLiteral("User") : first);
}

int completionRate(int completed, int total)
{
    if (total <= 0)
        return 0;
    return int(std::floor(double(completed) * 100.0 / double(total) + 0.5));
}

QString noteAge(const QDateTime &updatedAt, const QDateTime &now)
{
    const qint64 hours = updatedAt.secsTo(now) / 3600;
    if (hours < 1)
        return QStringLiteral("Just now");
    if (hours < 24)
        return QStringLiteral("%1 hours ago").arg(hours);
    return QStringLiteral("Yesterday");
}

int streak(const QList<QDate> &completedDays, const QDate &today)
{
    const QSet<QDate> done(completedDays.begin(), completedDays.end());
    int count = 0;
    for (int offset = 0; offset < 365; ++offset) {
        if (done.contains(today.addDays(-offset)))
            ++count;
        else if (offset > 0)
            break;
    }
    return count;
}

QString taskTimeLabel(const QString &dueDate)
{
    const std::optional<QTime> time = dueTime(dueDate);
    return time ? clock12(*time) : QStringLiteral("No time");
}

QString eventTimeLabel(const EventItem &event)
{
    if (event.allDay)
        return QStringLiteral("All Day");
    QString label = clock12(event.start.toLocalTime().time());
    if (event.end.isValid())
        label += QStringLiteral(" — ") + clock12(event.end.toLocalTime().time());
    return label;
}

QString shortDueLabel(const QString &dueDate, bool withTime)
{
    const QDate date = QDate::fromString(dueDate.left(10), Qt::ISODate);
    QString label = english().toString(date, QStringLiteral("MMM d"));
    if (withTime) {
        if (const std::optional<QTime> time = dueTime(dueDate))
            label += QLatin1Char(' ') + time->toString(QStringLiteral("HH:mm"));
    }
    return label;
}

} // namespace Dashboard
