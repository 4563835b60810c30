/*
 * Tests the updater's operating system layer: reading a version out of a program file, verifying a
 * signature, ending a running client and writing a private file. The version cases build small ELF
 * images in memory and damage single fields at fixed offsets, so the image layout and those
 * offsets must change together. The process cases start real children and read the ending signal
 * with waitpid, which works just for children of this process and just once for each.
 */
#include "os/fileversion.h"
#include "os/folders.h"
#include "os/processes.h"
#include "os/signature.h"

#include "TestMain.h"
#include "UpdaterTestKit.h"

#include <QElapsedTimer>

#include <csignal>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this; passing it to posix_spawn gives the child the
// test's own environment.
extern char **environ;

Q_DECLARE_METATYPE(os::SignatureCheck)
Q_DECLARE_METATYPE(os::EndProcess)

enum class Target { TheClient, SameNameOtherFolder, OtherProgram, StubbornClient };
// Specialises a Qt template, so it must stand outside the unnamed namespace below and ahead of the
// first column or QFETCH that uses the type.
Q_DECLARE_METATYPE(Target)

namespace {

enum class ElfClass { Bits32, Bits64 };

// Writes the lowest byte first whatever the host's byte order: 56 with width 2 becomes 0x38 0x00.
// The range from offset to offset + width must already lie inside the array.
void putLittleEndian(QByteArray &bytes, int offset, quint64 value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[offset + i] = char(value >> (8 * i));
}

QByteArray note(const QByteArray &owner, quint32 type, const QByteArray &desc, int alignment)
{
    const auto padded = [alignment](QByteArray bytes) {
        // The outer remainder keeps a size that already fits from growing: with alignment 4, size
        // 5 gets 3 bytes, while size 8 gets (4 - 0) % 4 = 0 rather than 4.
        bytes.append((alignment - bytes.size() % alignment) % alignment, '\0');
        return bytes;
    };
    QByteArray header(12, '\0');
    // The header records the lengths before padding, and the owner's length includes its closing
    // NUL: "Kuvo" is stored as 5 and then takes up 8 bytes.
    putLittleEndian(header, 0, quint64(owner.size() + 1), 4);
    putLittleEndian(header, 4, quint64(desc.size()), 4);
    putLittleEndian(header, 8, type, 4);
    return header + padded(owner + '\0') + padded(desc);
}

QByteArray versionNote(const QByteArray &version, int alignment = 4)
{
    // The closing NUL belongs to the content, so "2.1.0" counts as 6 bytes and is padded to 8.
    // With alignment 4 the whole note is 12 + 8 + 8 = 28 bytes.
    return note("Kuvo", os::fileVersionNoteType, version + '\0', alignment);
}

// A minimal program image: the file header, one PT_NOTE program header and the notes,
// laid out the way a linker lays them out for either word size.
QByteArray elfImage(ElfClass elfClass, const QByteArray &notes, quint64 alignment = 4)
{
    const bool is64 = elfClass == ElfClass::Bits64;
    const int word = is64 ? 8 : 4;
    // 64 is the length of the 64-bit file header. The 32-bit one has 52 bytes, so there the table
    // follows a gap, which is allowed because the header stores the table's offset.
    const int tableAt = 64;
    const int entryBytes = is64 ? 56 : 32;
    QByteArray image(tableAt + entryBytes, '\0');
    // The literal is split after \x7F because a hex escape takes in every hex digit that follows
    // and would swallow the E. Class, byte order and format version complete the seven bytes.
    image.replace(0, 7, QByteArray("\x7F" "ELF") + char(is64 ? 2 : 1) + char(1) /* LSB */ + char(1));
    // The next three calls fill in the header's table offset, entry size and entry count. Their
    // positions differ by class because addresses and offsets are 8 bytes wide in one and 4 in the
    // other.
    putLittleEndian(image, is64 ? 0x20 : 0x1C, tableAt, word);
    putLittleEndian(image, is64 ? 0x36 : 0x2A, entryBytes, 2);
    putLittleEndian(image, is64 ? 0x38 : 0x2C, 1, 2);
    putLittleEndian(image, tableAt, 4 /* PT_NOTE */, 4);
    // Taken before the notes are appended, so the current size is exactly where they will start:
    // 64 + 56 = 120 for 64-bit, 64 + 32 = 96 for 32-bit.
    putLittleEndian(image, tableAt + (is64 ? 0x08 : 0x04), quint64(image.size()), word);
    putLittleEndian(image, tableAt + (is64 ? 0x20 : 0x10), quint64(notes.size()), word);
    putLittleEndian(image, tableAt + (is64 ? 0x30 : 0x1C), alignment, word);
    return image + notes;
}

// Starts a program as our own child, so the test sees by which signal it ended.
pid_t spawn(const QString &program, const QStringList &arguments = {})
{
    // Owns the bytes that argv points into, so it must stay alive and unchanged from the moment
    // argv is filled until posix_spawn returns.
    QList<QByteArray> texts{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        texts << argument.toUtf8();
    std::vector<char *> argv;
    for (QByteArray &text : texts)
        argv.push_back(text.data());
    // The argument list has no count; the null pointer marks its end.
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// The signal that ended the child, 0 when it still runs or ended otherwise.
int endingSignal(pid_t pid)
{
    int status = 0;
    // WNOHANG keeps this from blocking on a child that still runs. Once a child is reported here
    // it is reaped, so a second call for the same pid returns 0.
    if (waitpid(pid, &status, WNOHANG) != pid)
        return 0;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

QByteArray patched(QByteArray image, int offset, const QByteArray &bytes)
{
    // Works on its own copy and swaps equal lengths, so the caller's image stays intact and no
    // later offset moves.
    image.replace(offset, bytes.size(), bytes);
    return image;
}

} // namespace

class tst_UpdaterOs : public QObject
{
    Q_OBJECT
private slots:
    void readsVersionNoteOfImage_data();
    void readsVersionNoteOfImage();
    void readsVersionStampedByTheBuild();
    void verifiesSignature_data();
    void verifiesSignature();
    void endsOnlyItsOwnClient_data();
    void endsOnlyItsOwnClient();
    void leavesOtherUsersProcesses();
    void writesNewPrivateFile();
};

void tst_UpdaterOs::readsVersionNoteOfImage_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QString>("version");

    const QByteArray image64 = elfImage(ElfClass::Bits64, versionNote("2.1.0"));
    // The toolchain's 8-aligned property note comes first in 64-bit programs; reading it
    // with 4-byte padding would miss the note behind it.
    const QByteArray toolchainNote = note("GNU", 5, QByteArray(12, '\x01'), 8);
    QTest::newRow("64-bit") << image64 << "2.1.0";
    QTest::newRow("32-bit") << elfImage(ElfClass::Bits32, versionNote("2.1.0")) << "2.1.0";
    QTest::newRow("after an 8-aligned note")
        << elfImage(ElfClass::Bits64, toolchainNote + versionNote("3.0.2", 8), 8) << "3.0.2";
    // "Kuvp" is as long as "Kuvo", so the stored sizes look right and the name's bytes alone must
    // rule the note out.
    QTest::newRow("other owner") << elfImage(ElfClass::Bits64, note("Kuvp", 1, "2.1.0", 4)) << "";
    QTest::newRow("other type") << elfImage(ElfClass::Bits64, note("Kuvo", 2, "2.1.0", 4)) << "";
    // Turns the segment type from PT_NOTE into 1, a loadable segment. The explicit length is
    // needed because the bytes contain NULs, which would otherwise end the string early.
    QTest::newRow("no note segment") << patched(image64, 64, QByteArray("\x01\0\0\0", 4)) << "";
    // The note starts at 120 and its content length sits 4 bytes in. It now claims 255 bytes
    // inside a segment of 28.
    QTest::newRow("version past the segment") << patched(image64, 120 + 4, QByteArray("\xFF\0\0\0", 4)) << "";
    // Sets the segment's size in the file to 0x1000, or 4096 bytes, though the whole image has
    // just 120 + 28 = 148.
    QTest::newRow("segment past the file") << patched(image64, 64 + 0x20, QByteArray("\0\x10\0\0", 4)) << "";
    // Claims 65535 table entries. The first entry and its note are still intact, yet the answer
    // must be empty: a table that runs past the file is refused as a whole.
    QTest::newRow("header count lies") << patched(image64, 0x38, QByteArray("\xFF\xFF", 2)) << "";
    QTest::newRow("big-endian") << patched(image64, 5, QByteArray("\x02", 1)) << "";
    QTest::newRow("unknown class") << patched(image64, 4, QByteArray("\x03", 1)) << "";
    // Ends 4 bytes before the 64-byte file header is complete, so the reader must check the length
    // before it reads header fields.
    QTest::newRow("truncated") << image64.left(60) << "";
    QTest::newRow("no program") << QByteArray(200, 'x') << "";
}

void tst_UpdaterOs::readsVersionNoteOfImage()
{
    QFETCH(QByteArray, image);
    QFETCH(QString, version);
    QCOMPARE(QString::fromStdString(os::fileVersionOfImage(
                 reinterpret_cast<const std::uint8_t *>(image.constData()), std::size_t(image.size()))),
             version);
}

void tst_UpdaterOs::readsVersionStampedByTheBuild()
{
    // A real linker's output: the note must land in a PT_NOTE segment to be found.
    QTemporaryDir folder;
    const QString client = copyStandInClient(folder.path(), "KuvoRuVuvuza");
    QVERIFY(!client.isEmpty());
    QCOMPARE(QString::fromStdString(os::fileVersion(client.toStdString())), QString("2.1.9"));
    // A missing file and, below, a folder both give an empty version, the same answer as for a
    // file without a note.
    QCOMPARE(QString::fromStdString(os::fileVersion(folder.path().toStdString() + "/missing")), QString());
    QCOMPARE(QString::fromStdString(os::fileVersion(folder.path().toStdString())), QString());
}

void tst_UpdaterOs::verifiesSignature_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QByteArray>("signer");
    QTest::addColumn<os::SignatureCheck>("result");

    const TestSigner release;
    const TestSigner stranger;
    const QByteArray installer = "#!/bin/sh\nexit 0\n" + QByteArray(5000, 'i');
    const QByteArray good = release.sign(installer);
    QByteArray changed = installer;
    // Index 4000 lies in the filler behind the 17-byte script, so the script text is untouched and
    // only a check over the full content notices the change.
    changed[4000] = 'j';

    QTest::newRow("signed by the pinned signer") << installer << good << release.publicKey()
                                                 << os::SignatureCheck::Valid;
    QTest::newRow("one byte changed") << changed << good << release.publicKey() << os::SignatureCheck::BadSignature;
    // This signature is genuine for these very bytes, but made with another key; it must fail
    // because the signer is not the expected one.
    QTest::newRow("other signer") << installer << stranger.sign(installer) << release.publicKey()
                                  << os::SignatureCheck::BadSignature;
    QTest::newRow("signature cut short") << installer << good.left(63) << release.publicKey()
                                         << os::SignatureCheck::BadSignature;
    QTest::newRow("no signature") << installer << QByteArray() << release.publicKey()
                                  << os::SignatureCheck::BadSignature;
    // Installer and signature are both good here. A key of the wrong size has its own result, so
    // callers can tell a bad key from a rejected file.
    QTest::newRow("signer key of wrong size") << installer << good << release.publicKey().left(31)
                                              << os::SignatureCheck::BadSignerKey;
}

void tst_UpdaterOs::verifiesSignature()
{
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, signature);
    QFETCH(QByteArray, signer);
    QFETCH(os::SignatureCheck, result);

    QCOMPARE(os::verifySignature(written.toStdString(), signature.toStdString(), signer.toStdString()), result);
}

void tst_UpdaterOs::endsOnlyItsOwnClient_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<os::EndProcess>("result");
    // The signal that must have ended the child, with 0 for a child that has to survive the call.
    QTest::addColumn<int>("signal");
    QTest::newRow("the client, asked to end") << Target::TheClient << os::EndProcess::Ended << SIGTERM;
    QTest::newRow("a client that stays, ended hard") << Target::StubbornClient << os::EndProcess::Ended << SIGKILL;
    QTest::newRow("same name, other folder") << Target::SameNameOtherFolder << os::EndProcess::NotOurs << 0;
    QTest::newRow("another program") << Target::OtherProgram << os::EndProcess::NotOurs << 0;
}

void tst_UpdaterOs::endsOnlyItsOwnClient()
{
    QFETCH(Target, target);
    QFETCH(os::EndProcess, result);
    QFETCH(int, signal);

    QTemporaryDir folder;
    QDir(folder.path()).mkpath("other");
    const QString client = copyStandInClient(folder.path(), "KuvoRuVuvuza");
    // A copy of the same program under the same name, so the folder is all that sets it apart from
    // the client.
    const QString sameName = copyStandInClient(folder.path() + "/other", "KuvoRuVuvuza");
    QVERIFY(!client.isEmpty() && !sameName.isEmpty());
    const pid_t pid = target == Target::SameNameOtherFolder ? spawn(sameName)
        : target == Target::OtherProgram                   ? spawn("/bin/sleep", {"30"})
        : spawn(client, target == Target::StubbornClient ? QStringList{"stubborn"} : QStringList());
    QVERIFY(pid > 0);
    QTest::qWait(100);   // past the exec, so the process runs its program

    const int graceMs = 300;
    QElapsedTimer clock;
    clock.start();
    // The child stays a zombie until this test waits for it, so endOwnProgram has to count that
    // state as ended. It must not reap the child itself, or the signal could no longer be read
    // below.
    QCOMPARE(os::endOwnProgram(pid, client.toStdString(), graceMs), result);
    // Proves that the hard kill waited out the full 300 ms; the client must get its grace time
    // before SIGKILL.
    if (target == Target::StubbornClient)
        QVERIFY(clock.elapsed() >= graceMs);
    QCOMPARE(endingSignal(pid), signal);
    // The survivors are still running, so they are killed and then waited for, which leaves
    // neither a process nor a zombie behind.
    if (signal == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

void tst_UpdaterOs::leavesOtherUsersProcesses()
{
    if (geteuid() == 0)
        QSKIP("run as root every process is ours");
    // The system's first process belongs to root, whatever program it runs.
    QCOMPARE(os::endOwnProgram(1, "/proc/1/exe", 100), os::EndProcess::NotOurs);
    // User and program path both match here, but the pid is the caller's own. It must be refused,
    // or the caller would end itself.
    QCOMPARE(os::endOwnProgram(getpid(), QCoreApplication::applicationFilePath().toStdString(), 100),
             os::EndProcess::NotOurs);
}

void tst_UpdaterOs::writesNewPrivateFile()
{
    QTemporaryDir parent;
    const std::string bytes = "#!/bin/sh\nexit 0\n";
    const QString first = QString::fromStdString(os::writeNewPrivateFile(parent.path().toStdString(), "update-",
                                                                         "AutoUpdate.exe", bytes));
    // The same arguments again: each call must make a folder of its own, so the equal file names
    // do not collide.
    const QString second = QString::fromStdString(os::writeNewPrivateFile(parent.path().toStdString(), "update-",
                                                                          "AutoUpdate.exe", bytes));
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    QVERIFY(first != second);
    QCOMPARE(QFileInfo(first).fileName(), QString("AutoUpdate.exe"));
    QVERIFY(QFileInfo(first).dir().dirName().startsWith("update-"));
    QFile written(first);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray::fromStdString(bytes));
    struct stat file = {};
    struct stat folder = {};
    QCOMPARE(stat(QFile::encodeName(first).constData(), &file), 0);
    QCOMPARE(stat(QFile::encodeName(QFileInfo(first).path()).constData(), &folder), 0);
    // The mask drops the file type bits from st_mode. 0700 lets the owner alone read, write and
    // run the file, and the folder gets the same mode.
    QCOMPARE(file.st_mode & 0777, mode_t(0700));
    QCOMPARE(folder.st_mode & 0777, mode_t(0700));

    // A file name that leads out of the new folder is refused with an empty path, and so is a
    // parent folder that does not exist.
    QVERIFY(os::writeNewPrivateFile(parent.path().toStdString(), "update-", "../escape", bytes).empty());
    QVERIFY(os::writeNewPrivateFile(parent.filePath("missing").toStdString(), "update-", "AutoUpdate.exe", bytes)
                .empty());
    // Two folders for the two successful calls: the refused ones must not leave an empty folder
    // behind.
    QCOMPARE(QDir(parent.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
}

KUVO_TEST_GUILESS_MAIN(tst_UpdaterOs)
#include "tst_UpdaterOs.moc"
