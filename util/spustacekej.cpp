/*
 * Chooses by content type and execute permission whether to spawn a path directly or hand it to
 * the desktop's default application, then blocks the caller in a nested event loop until the child
 * exits. Both routes put process ids into one list, which the wait loop takes in turn; an empty
 * list means nothing to wait for. GLib errors are turned into Chyba, while smart pointers and a
 * small guard release GLib's objects on the way out, exceptions included.
 */
#include "util/spustacekej.h"

#include "util/chyba.h"
#include "util/zpravy.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <cerrno>
#include <memory>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

template <typename T> struct GUvolni {
    void operator()(T* p) const { g_object_unref(p); }
};
template <typename T> using GUkazatel = std::unique_ptr<T, GUvolni<T>>;

// Pass &e to one GLib call at a time, with e still null as GLib requires. The destructor frees the
// error even when text() feeds a throw, since text() returns its own copy.
struct GChyba {
    GError* e = nullptr;
    ~GChyba() { g_clear_error(&e); }
    QString text() const { return e ? QString::fromUtf8(e->message) : QString(); }
};

// The child starts in the folder of the copy, like a document opened from a file manager.
void dosloky(gpointer adresar) {
    // A folder that cannot be entered leaves the child where it is; the file path is absolute.
    if (adresar && chdir(static_cast<const char*>(adresar)) != 0) {
    }
}

// Runs inside the launch call, so the list is filled before the wait loop reads it.
void zapispid(GDesktopAppInfo*, GPid pid, gpointer data) {
    auto* pidy = static_cast<QList<GPid>*>(data);
    pidy->append(pid);
}

// Waits for the process to end, processing the window's events meanwhile. False when the wait was cut
// short by the program ending.
bool cekej(GPid pid) {
    bool skoncil = false;
    QEventLoop smycka;
    QTimer casovac;
    casovac.setInterval(50);
    const auto zkus = [&] {
        int stav = 0;
        pid_t r;
        do {
            r = waitpid(pid, &stav, WNOHANG);
        } while (r < 0 && errno == EINTR);
        // Gone, or no longer our child to wait for: either way the wait is over.
        if (r == pid || r < 0) {
            skoncil = true;
            smycka.quit();
        }
    };
    QObject::connect(&casovac, &QTimer::timeout, &smycka, zkus);
    // First check without the loop: a quit() issued before exec() would be lost, so an already
    // finished child must skip exec() altogether.
    zkus();
    if (!skoncil) {
        casovac.start();
        smycka.exec();
    }
    // Still false here if exec() returned for another reason than zkus, such as the application
    // quitting.
    return skoncil;
}

QString typsouboru(GFile* soubor) {
    GChyba chyba;
    GUkazatel<GFileInfo> info(g_file_query_info(soubor, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                                G_FILE_QUERY_INFO_NONE, nullptr, &chyba.e));
    // A path that cannot be queried, such as a missing file, fails here before anything is
    // started.
    if (!info)
        throw Chyba(chyba.text());
    const char* typ = g_file_info_get_content_type(info.get());
    return typ ? QString::fromUtf8(typ) : QString();
}

// A program is started itself; everything else is a document for its type's application.
bool jeprogram(const QString& soubor, const QString& typ) {
    const QFileInfo info(soubor);
    // The permission bit alone is not enough: a PNG image marked executable still opens as a
    // document.
    return info.isFile() && info.isExecutable() && g_content_type_can_be_executable(typ.toUtf8().constData());
}

} // namespace

Spusteni spustacekej(const QString& soubor, const QString& parametry, const QString& adresar) {
    const QByteArray cesta = QFile::encodeName(soubor);
    const QByteArray slozka = QFile::encodeName(adresar);
    GUkazatel<GFile> gsoubor(g_file_new_for_path(cesta.constData()));
    const QString typ = typsouboru(gsoubor.get());

    Spusteni vysledek;
    QElapsedTimer cas;
    QList<GPid> pidy;
    GChyba chyba;

    if (jeprogram(soubor, typ)) {
        QList<QByteArray> argumenty{cesta};
        // Quotes group words: -a "b c" becomes two arguments, -a and b c.
        for (const QString& a : QProcess::splitCommand(parametry))
            argumenty.append(a.toLocal8Bit());
        QList<char*> argv;
        // These pointers borrow the buffers in argumenty, which must stay unchanged until the
        // spawn returns.
        for (QByteArray& a : argumenty)
            argv.append(a.data());
        argv.append(nullptr);
        GPid pid = 0;
        cas.start();
        // Without DO_NOT_REAP_CHILD the process would not be our direct child, and waitpid in
        // cekej would fail at once, ending the wait early.
        if (!g_spawn_async(adresar.isEmpty() ? nullptr : slozka.constData(), argv.data(), nullptr,
                           G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid, &chyba.e))
            throw Chyba(chyba.text());
        pidy.append(pid);
    } else {
        GUkazatel<GAppInfo> aplikace(g_app_info_get_default_for_type(typ.toUtf8().constData(), FALSE));
        if (!aplikace) {
            g_autofree gchar* popis = g_content_type_get_description(typ.toUtf8().constData());
            throw Chyba(
                zprava(132).arg(QFileInfo(soubor).fileName(), popis ? QString::fromUtf8(popis) : typ));
        }
        g_autofree gchar* uri = g_file_get_uri(gsoubor.get());
        // A one-item list on the stack borrowing uri; nothing here needs g_list_free.
        GList uris{uri, nullptr, nullptr};
        cas.start();
        bool ok;
        if (G_IS_DESKTOP_APP_INFO(aplikace.get()))
            ok = g_desktop_app_info_launch_uris_as_manager(
                G_DESKTOP_APP_INFO(aplikace.get()), &uris, nullptr,
                GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), dosloky,
                adresar.isEmpty() ? nullptr : const_cast<char*>(slozka.constData()), zapispid, &pidy,
                &chyba.e);
        else
            ok = g_app_info_launch_uris(aplikace.get(), &uris, nullptr, &chyba.e);
        if (!ok)
            throw Chyba(chyba.text());
    }

    vysledek.proces = !pidy.isEmpty();
    for (GPid pid : pidy)
        if (!cekej(pid)) {
            // Any remaining processes are left running, not waited for.
            vysledek.preruseno = true;
            break;
        }
    vysledek.trvani = cas.elapsed();
    return vysledek;
}
