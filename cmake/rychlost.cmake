# Build speed. Every unit of the program parses the same few hundred thousand lines of Qt and standard
# headers, and the tests are sixty separate programs: the headers are parsed once per kind of target
# (precompiled), the tests share one such header, and lld links when the machine has it. What a build
# produces is the same program; a build without these behaves the same, only slower.

option(QVL_PCH "Precompile the Qt and standard headers the units include" ON)

# The program's own build keeps line tables, not full debug information: a backtrace or a profile still
# names every function and line, and each unit compiles a fifth faster. A Debug build keeps everything.
string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_CXX_FLAGS_RELWITHDEBINFO "${CMAKE_CXX_FLAGS_RELWITHDEBINFO}")

include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" QVL_HAS_LLD)
if(QVL_HAS_LLD)
    add_link_options(-fuse-ld=lld)
endif()

set(QVL_PCH_CORE
    <algorithm> <functional> <memory> <optional> <vector>
    <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QList> <QString> <QStringList> <QVariant>
    <QSqlDatabase> <QSqlError> <QSqlQuery> <QSqlRecord>)
set(QVL_PCH_GUI ${QVL_PCH_CORE}
    <QAction> <QApplication> <QDialog> <QHBoxLayout> <QHeaderView> <QLabel> <QLineEdit> <QMenu>
    <QPushButton> <QSqlQueryModel> <QTableView> <QTimer> <QVBoxLayout> <QWidget>)
set(QVL_PCH_TESTS ${QVL_PCH_GUI}
    <QCheckBox> <QComboBox> <QCryptographicHash> <QProcess> <QRandomGenerator> <QRegularExpression>
    <QTabWidget> <QTemporaryDir> <QTest>)

# qvl_pch(target CORE|GUI|TESTS): the target's units start from the precompiled headers of that kind.
function(qvl_pch target kind)
    if(QVL_PCH)
        target_precompile_headers(${target} PRIVATE ${QVL_PCH_${kind}})
    endif()
endfunction()

# qvl_pch_from(target owner): the target uses owner's precompiled headers (the same flags, so one build).
function(qvl_pch_from target owner)
    if(QVL_PCH)
        target_precompile_headers(${target} REUSE_FROM ${owner})
    endif()
endfunction()

# qvl_testflags(target): the target and what links it build with -O1 and line tables only. A test's own code
# runs briefly and is not what is measured; the program it tests keeps its build type's flags. Debug builds
# keep theirs.
function(qvl_testflags target)
    target_compile_options(${target} PUBLIC $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-O1 -g1>)
endfunction()
