#pragma once

#include <QString>
#include <stdexcept>

// The one error type of the core: carries the database's or the system's message as the user should see it.
class Chyba : public std::runtime_error {
public:
    explicit Chyba(const QString& zprava) : std::runtime_error(zprava.toStdString()), m_zprava(zprava) {}
    const QString& zprava() const { return m_zprava; }

private:
    QString m_zprava;
};
