#pragma once

#include <QString>
#include <stdexcept>

// The one error type of the core: carries the database's or the system's message as the user should see it.
// Where it matters, it names its kind as well (a connection that could not be opened, a connection string
// that cannot be read), as the layer that raised it calls it.
class Chyba : public std::runtime_error {
public:
    explicit Chyba(const QString& zprava, const QString& druh = {})
        : std::runtime_error(zprava.toStdString()), m_zprava(zprava), m_druh(druh) {}
    const QString& zprava() const { return m_zprava; }
    const QString& druh() const { return m_druh; }

private:
    QString m_zprava;
    QString m_druh;
};
