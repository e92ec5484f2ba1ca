/*
 * Turns JSON text into a tree of JsonValue by letting Qt parse it and then copying the result
 * recursively. AfxParseJson reports a syntax error by its line; AfxJsonKeyLine searches the raw
 * text separately, because the tree keeps no positions. Both count lines with lineAt.
 */
#include "platform/core/JsonText.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

// Lines are counted by LF; a CR LF file counts the same.
int lineAt(const char *pData, std::size_t nOffset)
{
    return 1 + static_cast<int>(std::count(pData, pData + nOffset, '\n'));
}

JsonValue converted(const QJsonValue &value)
{
    JsonValue result;
    switch (value.type()) {
    case QJsonValue::Bool:
        result.kind = JsonValue::Bool;
        result.strText = value.toBool() ? "true" : "false";
        break;
    case QJsonValue::Double: {
        result.kind = JsonValue::Number;
        char szDigits[64];
        // Without a precision, to_chars writes the shortest text that reads back as the same
        // double, such as 0.1, and 64 characters are enough for it.
        const auto end = std::to_chars(szDigits, szDigits + sizeof(szDigits), value.toDouble());
        result.strText.assign(szDigits, end.ptr);
        break;
    }
    case QJsonValue::String:
        result.kind = JsonValue::String;
        result.strText = value.toString().toStdString();
        break;
    case QJsonValue::Array:
        result.kind = JsonValue::Array;
        for (const QJsonValue &element : value.toArray())
            result.elements.push_back(converted(element));
        break;
    case QJsonValue::Object: {
        result.kind = JsonValue::Object;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            result.members.emplace_back(it.key().toStdString(), converted(it.value()));
        break;
    }
    // Null and undefined keep the default kind, Null, with no text.
    default:
        break;
    }
    return result;
}

} // namespace

int AfxJsonKeyLine(const char *pData, std::size_t nSize, const std::string &strKey)
{
    const std::string_view text(pData, nSize);
    const std::string strQuoted = '"' + strKey + '"';
    for (std::size_t nAt = text.find(strQuoted); nAt != std::string_view::npos;
         nAt = text.find(strQuoted, nAt + 1)) {
        // Only a colon after optional blanks makes the match a key: in {"a":"b","b":1} the search
        // for b passes over the value and stops at the second "b".
        const std::size_t nAfter = text.find_first_not_of(" \t\r\n", nAt + strQuoted.size());
        if (nAfter != std::string_view::npos && text[nAfter] == ':')
            return lineAt(pData, nAt);
    }
    return 0;
}

bool AfxParseJson(const char *pData, std::size_t nSize, JsonValue &root, int &nErrorLine,
                  std::string &strError)
{
    QJsonParseError error;
    // fromRawData does not copy, so pData must stay valid during the parse.
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(pData, static_cast<qsizetype>(nSize)), &error);
    if (error.error != QJsonParseError::NoError) {
        // The offset is kept between 0 and nSize, so lineAt does not read past the text.
        const std::size_t nOffset = error.offset < 0 ? 0 : static_cast<std::size_t>(error.offset);
        nErrorLine = lineAt(pData, nOffset < nSize ? nOffset : nSize);
        strError = error.errorString().toStdString();
        return false;
    }
    root = document.isArray() ? converted(QJsonValue(document.array()))
                              : converted(QJsonValue(document.object()));
    return true;
}
