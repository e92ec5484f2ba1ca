#pragma once

// CommandWords: a command line as main() receives it, the program's name and then the given
// words, argv ending in a null pointer as the C standard has it. The words live as long as
// the object, so a reader that keeps pointers into argv must not outlive it.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class CommandWords
{
public:
    explicit CommandWords(const QStringList &arguments)
    {
        m_words.push_back(QByteArrayLiteral("velto"));
        for (const QString &strArgument : arguments)
            m_words.push_back(strArgument.toUtf8());
        for (QByteArray &word : m_words)
            m_argv.push_back(word.data());
        m_argv.push_back(nullptr);
    }
    CommandWords(const CommandWords &) = delete;
    CommandWords &operator=(const CommandWords &) = delete;

    int argc() const { return static_cast<int>(m_words.size()); }
    char **argv() { return m_argv.data(); }

private:
    std::vector<QByteArray> m_words;
    std::vector<char *> m_argv;
};
