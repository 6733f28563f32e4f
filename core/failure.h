// Failures that leave a handler and end in the application's error box.
#pragma once

#include <QString>
#include <stdexcept>

// A failure with the text the user sees. The text is kept as a QString so that
// paths and messages keep their characters exactly; what() gives it as UTF-8.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

// The message a failure shows: its own text, "Out of memory" for an exhausted
// allocator, the C++ text for anything else.
QString failureMessage(std::exception_ptr failure);
