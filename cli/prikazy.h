#pragma once

#include <QString>

class Connection1;

// The subcommands of qvlctl, each on an open registry; each gives the exit status (cli/navrat.h) and lets
// errors rise as Chyba.

// import DIR [--into NAME]: the files of the tree adresar into the folder nazev and its "nazev/sub/path"
// folders, stamped with uzivatel.
int importuj(Connection1& spojeni, const QString& adresar, const QString& nazev, const QString& uzivatel);
// export NAME DIR
int exportuj(Connection1& spojeni, const QString& nazev, const QString& adresar);
// find TEXT
int najdi(Connection1& spojeni, const QString& text);
// verify
int zkontroluj(Connection1& spojeni);
// copy-to CONNECTION: the whole registry into the database connectionString names (created when missing,
// with programovaSlozka as the window would pass it).
int kopiruj(Connection1& zdroj, const QString& connectionString, const QString& programovaSlozka);
// versions ID: the file's versions, newest first: id<TAB>time written<TAB>who wrote it<TAB>bytes.
int verze(Connection1& spojeni, qint64 idsouboru);
// restore-version VERSION-ID, by uzivatel; what the file held becomes a version.
int obnovverzi(Connection1& spojeni, qint64 idverze, const QString& uzivatel);
// trash: id<TAB>folder<TAB>file (empty for a folder)<TAB>who<TAB>when, newest first.
int kos(Connection1& spojeni);
// restore TRASH-ID: prints the id the file or folder has again.
int obnov(Connection1& spojeni, qint64 idkose);
// purge [--all]: what has expired by the registry's retention; with vse (spravce only) the whole trash and
// every version.
int vycisti(Connection1& spojeni, bool vse, bool spravce);
// leases: every live edit lease, by folder and file name:
// file id<TAB>folder<TAB>file<TAB>who<TAB>computer<TAB>since.
int upravy(Connection1& spojeni);
// release ID: ends whoever's lease on the file (spravce only). A file without a lease is no error: the
// message says so and the status is 0, so that running it twice does no harm.
int uvolni(Connection1& spojeni, qint64 idsouboru, bool spravce);
