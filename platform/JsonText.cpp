/*
 * Parses JSON text with Qt and rebuilds the result as a tree of JsonValue. AfxParseJson runs the
 * parser first and returns on a syntax error with its line and message, leaving root untouched.
 * Otherwise converted walks the tree recursively, turning scalars into text. Qt's values carry no
 * positions, so the raw text travels down the recursion and each object member's line is found by
 * searching it.
 */
#include "platform/JsonText.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <charconv>

namespace {

// Lines are counted by LF; a CR LF file counts the same.
int lineAt(const char *pData, std::size_t nOffset)
{
    // Counts from 1: in "a\nb\nc", offset 4 has two line feeds before it and gives 3. The caller
    // keeps nOffset within the text.
    int nLine = 1;
    for (std::size_t i = 0; i < nOffset; ++i) {
        if (pData[i] == '\n')
            ++nLine;
    }
    return nLine;
}

// The first `"key"` followed by blanks and ':' in the text, or 0.
int keyLine(const char *pData, std::size_t nSize, const std::string &strKey)
{
    const std::string strText(pData, nSize);
    const std::string strQuoted = '"' + strKey + '"';
    for (std::size_t nAt = strText.find(strQuoted); nAt != std::string::npos;
         nAt = strText.find(strQuoted, nAt + 1)) {
        // The colon test passes over a string value that merely equals the key: in {"a": "b", "b":
        // 1}, the first "b" is followed by a comma, so the search goes on.
        std::size_t nAfter = nAt + strQuoted.size();
        while (nAfter < strText.size()
               && (strText[nAfter] == ' ' || strText[nAfter] == '\t' || strText[nAfter] == '\r'
                   || strText[nAfter] == '\n'))
            ++nAfter;
        if (nAfter < strText.size() && strText[nAfter] == ':')
            return lineAt(pData, nAt);
    }
    return 0;
}

// Only object members get a line; the root and array elements keep the nLine they were constructed
// with.
JsonValue converted(const QJsonValue &value, const char *pData, std::size_t nSize)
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
        // to_chars ignores the locale and writes the shortest digits that read back as the same
        // double: 3.0 becomes "3", 0.1 becomes "0.1". It adds no terminating null, hence the end
        // pointer below.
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
            result.elements.push_back(converted(element, pData, nSize));
        break;
    case QJsonValue::Object: {
        result.kind = JsonValue::Object;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const std::string strKey = it.key().toStdString();
            JsonValue member = converted(it.value(), pData, nSize);
            member.nLine = keyLine(pData, nSize, strKey);
            result.members.emplace_back(strKey, std::move(member));
        }
        break;
    }
    // A JSON null lands here and keeps the kind and empty content of a new JsonValue.
    default:
        break;
    }
    return result;
}

} // namespace

bool AfxParseJson(const char *pData, std::size_t nSize, JsonValue &root, int &nErrorLine,
                  std::string &strError)
{
    QJsonParseError error;
    // fromRawData does not copy, so pData must stay valid during the call.
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(pData, static_cast<qsizetype>(nSize)), &error);
    if (error.error != QJsonParseError::NoError) {
        // The offset is clamped to 0..nSize, because lineAt reads every byte before it.
        const std::size_t nOffset = error.offset < 0 ? 0 : static_cast<std::size_t>(error.offset);
        nErrorLine = lineAt(pData, nOffset < nSize ? nOffset : nSize);
        strError = error.errorString().toStdString();
        return false;
    }
    root = document.isArray() ? converted(QJsonValue(document.array()), pData, nSize)
                              : converted(QJsonValue(document.object()), pData, nSize);
    return true;
}
