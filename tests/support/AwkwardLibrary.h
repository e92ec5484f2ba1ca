#pragma once

// A library whose names break exports written for one material at a time: two names that
// make one identifier, a "/*" in a name, a name ending in a backslash, names of only
// non-ASCII letters (again one identifier), quotes and a trigraph. Each material has values
// of its own, so that a mix-up shows.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

struct AwkwardMaterial
{
    QString strName;
    float ambient[3];
    float diffuse[3];
    float specular[3];
    float shininess;
};

inline QList<AwkwardMaterial> awkwardMaterials()
{
    return {
        { QStringLiteral("Material.001"),
          { 0.1f, 0.2f, 0.3f },
          { 0.4f, 0.5f, 0.6f },
          { 0.7f, 0.8f, 0.9f },
          10.0f },
        { QStringLiteral("Material_001"),
          { 0.9f, 0.8f, 0.7f },
          { 0.6f, 0.5f, 0.4f },
          { 0.3f, 0.2f, 0.1f },
          20.5f },
        { QStringLiteral("a/*b*/c"),
          { 0.0f, 0.0f, 0.0f },
          { 1.0f, 0.0f, 0.0f },
          { 0.5f, 0.5f, 0.5f },
          128.0f },
        { QStringLiteral("ends in\\"),
          { 0.05f, 0.05f, 0.05f },
          { 0.0f, 1.0f, 0.0f },
          { 0.25f, 0.25f, 0.25f },
          1.0f },
        { QString::fromUtf8("\xe6\x9c\xa8\xe6\x9d\x90"),
          { 0.2f, 0.1f, 0.0f },
          { 0.6f, 0.3f, 0.1f },
          { 0.1f, 0.1f, 0.1f },
          5.0f },
        { QString::fromUtf8("\xe9\x87\x91\xe5\xb1\x9e"),
          { 0.25f, 0.2f, 0.07f },
          { 0.75f, 0.6f, 0.22f },
          { 0.63f, 0.56f, 0.37f },
          51.2f },
        { QStringLiteral("say \"hi\" ?\?= now"),
          { 0.3f, 0.3f, 0.3f },
          { 0.3f, 0.3f, 0.9f },
          { 0.0f, 0.0f, 0.0f },
          0.0f },
    };
}

inline QJsonArray awkwardColour(const float (&colour)[3])
{
    return { colour[0], colour[1], colour[2], 1 };
}

// The library as a JSON array, the one format that keeps every one of the names as written.
inline QByteArray awkwardLibraryJson()
{
    QJsonArray library;
    for (const AwkwardMaterial &material : awkwardMaterials()) {
        QJsonObject object;
        object.insert(QStringLiteral("name"), material.strName);
        object.insert(QStringLiteral("ambient"), awkwardColour(material.ambient));
        object.insert(QStringLiteral("diffuse"), awkwardColour(material.diffuse));
        object.insert(QStringLiteral("specular"), awkwardColour(material.specular));
        object.insert(QStringLiteral("shininess"), material.shininess);
        library.append(object);
    }
    return QJsonDocument(library).toJson();
}
