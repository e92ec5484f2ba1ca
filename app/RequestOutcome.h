#pragma once

// RequestOutcome: what became of a command-line request, as each stage of reading and running
// it gives it: done, the work failed while it ran, or the request was wrong, a failure with the
// one line that says why. The exit status follows from it here, and nowhere else. It has no
// conversion from or to bool, so that a stage cannot answer "handled" where "done" is meant.

#include <string>
#include <utility>

class [[nodiscard]] RequestOutcome
{
public:
    enum class Kind {
        Done,
        Failed, // a sound request whose work failed while it ran (no GL, a target not written)
        Wrong,  // an unknown option, material, format or value, a missing or extra argument
    };

    static RequestOutcome Done() { return RequestOutcome(Kind::Done, std::string()); }
    static RequestOutcome Failed(std::string strLine)
    {
        return RequestOutcome(Kind::Failed, std::move(strLine));
    }
    static RequestOutcome Wrong(std::string strLine)
    {
        return RequestOutcome(Kind::Wrong, std::move(strLine));
    }

    Kind GetKind() const { return m_eKind; }
    bool IsDone() const { return m_eKind == Kind::Done; }
    // The failure's line, as the user's text came (not yet escaped for the terminal); empty
    // when done.
    const std::string &Line() const { return m_strLine; }

    // 0 done, 1 failed while it ran, 2 a wrong request.
    int ExitStatus() const
    {
        switch (m_eKind) {
        case Kind::Done:
            break;
        case Kind::Failed:
            return 1;
        case Kind::Wrong:
            return 2;
        }
        return 0;
    }

private:
    RequestOutcome(Kind eKind, std::string strLine)
        : m_eKind(eKind),
          m_strLine(std::move(strLine))
    {
    }

    Kind m_eKind;
    std::string m_strLine;
};
