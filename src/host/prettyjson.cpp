#include "host/prettyjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Host {

namespace {

QByteArray scalarText(const QJsonValue &value)
{
    // A one-element array renders the scalar exactly as Qt's writer would.
    QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2);
}

void write(const QJsonValue &value, int depth, QByteArray &out)
{
    const QByteArray indent(2 * (depth + 1), ' ');
    const QByteArray closing(2 * depth, ' ');
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        if (object.isEmpty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        for (auto it = object.begin(); it != object.end(); ++it) {
            out += indent + scalarText(it.key()) + ": ";
            write(it.value(), depth + 1, out);
            out += std::next(it) == object.end() ? "\n" : ",\n";
        }
        out += closing + "}";
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        if (array.isEmpty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        for (qsizetype i = 0; i < array.size(); ++i) {
            out += indent;
            write(array.at(i), depth + 1, out);
            out += i + 1 == array.size() ? "\n" : ",\n";
        }
        out += closing + "]";
    } else {
        out += scalarText(value);
    }
}

} // namespace

QByteArray toPrettyJson(const QJsonValue &value)
{
    QByteArray out;
    write(value, 0, out);
    return out;
}

} // namespace Host
