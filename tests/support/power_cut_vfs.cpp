/*
 * A SQLite file layer that simulates a power cut. It wraps the default layer and counts writes,
 * truncations, syncs and deletions as write points; changes to a named file stay pending until a
 * sync folds them into its durable image. At the chosen point the operation fails, and from then
 * on reads and changes fail as well. restore() then rewrites the files to what a disk could hold
 * after the cut. Connections have to be closed before restore() and before the layer is destroyed.
 */
#include "power_cut_vfs.h"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <random>
#include <stdexcept>

namespace test_support {
namespace {

// SQLite calls plain functions, so they reach the current layer through this pointer, which they
// use without a null check.
PowerCutVfs* active = nullptr;

// One open file: the default layer's file follows this header in the same allocation.
struct CutFile {
    // Must stay the first member: SQLite passes a pointer to it and cutFile() casts that to the
    // whole struct.
    sqlite3_file base;
    sqlite3_file* real;
    std::string path;  // empty for temporary files, which are not kept across a cut
};

// Looked up once and kept. Were the first call made after registration, it would find this layer
// itself and every call would recurse without end.
sqlite3_vfs* realVfs() {
    static sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    return vfs;
}

// A file that cannot be opened gives nullopt, an empty one an empty string; restore() treats the
// two differently.
std::optional<std::string> readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A gap before a write past the end is filled with zeros, as in a real file: 2 bytes at offset 6
// of a 4-byte image make it 8 long, with bytes 4 and 5 zero.
void apply(std::string& image, const PowerCutVfs::Change& change) {
    if (change.truncateTo) {
        image.resize(static_cast<std::size_t>(*change.truncateTo));
        return;
    }
    const auto end = static_cast<std::size_t>(change.offset) + change.bytes.size();
    if (image.size() < end) image.resize(end);
    std::memcpy(image.data() + change.offset, change.bytes.data(), change.bytes.size());
}

CutFile* cutFile(sqlite3_file* file) {
    return reinterpret_cast<CutFile*>(file);
}

// Works after a cut too, so that a store can still be closed. SQLite owns the memory and knows
// nothing of the string in it, hence the explicit destructor call.
int fileClose(sqlite3_file* file) {
    CutFile* f = cutFile(file);
    const int rc = f->real->pMethods ? f->real->pMethods->xClose(f->real) : SQLITE_OK;
    f->path.~basic_string();
    return rc;
}

int fileRead(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
    CutFile* f = cutFile(file);
    if (active->cut()) return SQLITE_IOERR_READ;
    return f->real->pMethods->xRead(f->real, out, amount, offset);
}

// The write at which the cut falls is lost whole. Others go to the real file, where later reads
// find them, and are copied to the pending list, since SQLite may reuse its buffer after the call.
int fileWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    CutFile* f = cutFile(file);
    if (!active->beginWritePoint()) return SQLITE_IOERR_WRITE;
    const int rc = f->real->pMethods->xWrite(f->real, data, amount, offset);
    if (rc == SQLITE_OK && !f->path.empty()) {
        active->state(f->path).pending.push_back(
            {offset, std::string(static_cast<const char*>(data), static_cast<std::size_t>(amount)),
             std::nullopt});
    }
    return rc;
}

// Logged in the same list as the writes, because the result depends on their order.
int fileTruncate(sqlite3_file* file, sqlite3_int64 size) {
    CutFile* f = cutFile(file);
    if (!active->beginWritePoint()) return SQLITE_IOERR_TRUNCATE;
    const int rc = f->real->pMethods->xTruncate(f->real, size);
    if (rc == SQLITE_OK && !f->path.empty()) {
        active->state(f->path).pending.push_back({0, {}, size});
    }
    return rc;
}

// A cut here leaves the changes pending, so they may be lost. Otherwise they are applied in order:
// "ab" written at 0 and then a truncation to 1 leave a durable "a".
int fileSync(sqlite3_file* file, int flags) {
    CutFile* f = cutFile(file);
    if (!active->beginWritePoint()) return SQLITE_IOERR_FSYNC;
    const int rc = f->real->pMethods->xSync(f->real, flags);
    if (rc == SQLITE_OK && !f->path.empty()) {
        PowerCutVfs::FileState& s = active->state(f->path);
        std::string image = s.durable.value_or(std::string());
        for (const auto& change : s.pending) apply(image, change);
        s.durable = std::move(image);
        s.pending.clear();
    }
    return rc;
}

int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    CutFile* f = cutFile(file);
    if (active->cut()) return SQLITE_IOERR_FSTAT;
    return f->real->pMethods->xFileSize(f->real, size);
}

// Locking, control and shared-memory calls pass straight through, also after a cut, and are not
// write points. A connection that has met the cut can therefore still release its locks and close.
int fileLock(sqlite3_file* file, int level) {
    return cutFile(file)->real->pMethods->xLock(cutFile(file)->real, level);
}
int fileUnlock(sqlite3_file* file, int level) {
    return cutFile(file)->real->pMethods->xUnlock(cutFile(file)->real, level);
}
int fileCheckReserved(sqlite3_file* file, int* out) {
    return cutFile(file)->real->pMethods->xCheckReservedLock(cutFile(file)->real, out);
}
int fileControl(sqlite3_file* file, int op, void* arg) {
    return cutFile(file)->real->pMethods->xFileControl(cutFile(file)->real, op, arg);
}
int fileSectorSize(sqlite3_file* file) {
    return cutFile(file)->real->pMethods->xSectorSize(cutFile(file)->real);
}
int fileDevice(sqlite3_file* file) {
    return cutFile(file)->real->pMethods->xDeviceCharacteristics(cutFile(file)->real);
}
// Shared-memory contents are not tracked: SQLite can rebuild them from the write-ahead log, and
// restore() deletes the file.
int fileShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
    return cutFile(file)->real->pMethods->xShmMap(cutFile(file)->real, page, size, extend, out);
}
int fileShmLock(sqlite3_file* file, int offset, int n, int flags) {
    return cutFile(file)->real->pMethods->xShmLock(cutFile(file)->real, offset, n, flags);
}
void fileShmBarrier(sqlite3_file* file) {
    cutFile(file)->real->pMethods->xShmBarrier(cutFile(file)->real);
}
int fileShmUnmap(sqlite3_file* file, int deleteFlag) {
    return cutFile(file)->real->pMethods->xShmUnmap(cutFile(file)->real, deleteFlag);
}
// Memory-mapped reads would bypass the cut: always read through xRead.
int fileFetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    // Success with a null pointer tells SQLite that no mapping is available, and it falls back to
    // xRead.
    return SQLITE_OK;
}
int fileUnfetch(sqlite3_file*, sqlite3_int64, void*) {
    return SQLITE_OK;
}

// The entries are positional and must follow the struct's order. Version 3 is what makes SQLite
// look at the shared-memory and fetch entries.
const sqlite3_io_methods kMethods = {
    3,           fileClose,  fileRead,    fileWrite,         fileTruncate, fileSync,
    fileSize,    fileLock,   fileUnlock,  fileCheckReserved, fileControl,  fileSectorSize,
    fileDevice,  fileShmMap, fileShmLock, fileShmBarrier,    fileShmUnmap, fileFetch,
    fileUnfetch,
};

// SQLite calls xClose only when pMethods is set, so it stays null until the open has succeeded.
// That is why the early return needs no cleanup: the path string has not been constructed yet.
int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* f = cutFile(file);
    f->base.pMethods = nullptr;
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    std::memset(f->real, 0, static_cast<std::size_t>(realVfs()->szOsFile));
    const int rc = realVfs()->xOpen(realVfs(), name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    new (&f->path) std::string(name ? name : "");
    if (name) {
        // The default layer has opened the file by now, so one it just created counts as durable
        // and empty. A file with known state is not read again, or unsynced writes already on disk
        // would pass as durable.
        PowerCutVfs::FileState& s = active->state(name);
        // A file found on disk before this run is as the last restart left it: durable.
        if (!s.durable && s.pending.empty()) s.durable = readWhole(name);
    }
    f->base.pMethods = &kMethods;
    return SQLITE_OK;
}

// A cut here leaves the file in place. After a real deletion its tracked state has to go as well,
// or restore() would write the file back.
int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
    if (!active->beginWritePoint()) return SQLITE_IOERR_DELETE;
    const int rc = realVfs()->xDelete(realVfs(), name, syncDir);
    if (rc == SQLITE_OK) active->forget(name);
    return rc;
}

// The remaining calls hand the default layer its own struct, not this one, since it may keep
// private data there.
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return realVfs()->xAccess(realVfs(), name, flags, out);
}
int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return realVfs()->xFullPathname(realVfs(), name, size, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name) {
    return realVfs()->xDlOpen(realVfs(), name);
}
void vfsDlError(sqlite3_vfs*, int size, char* out) {
    realVfs()->xDlError(realVfs(), size, out);
}
void (*vfsDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return realVfs()->xDlSym(realVfs(), handle, symbol);
}
void vfsDlClose(sqlite3_vfs*, void* handle) {
    realVfs()->xDlClose(realVfs(), handle);
}
int vfsRandomness(sqlite3_vfs*, int size, char* out) {
    return realVfs()->xRandomness(realVfs(), size, out);
}
int vfsSleep(sqlite3_vfs*, int micros) {
    return realVfs()->xSleep(realVfs(), micros);
}
int vfsCurrentTime(sqlite3_vfs*, double* out) {
    return realVfs()->xCurrentTime(realVfs(), out);
}
// This entry may be null in the default layer; 0 then stands for no error code.
int vfsGetLastError(sqlite3_vfs*, int size, char* out) {
    return realVfs()->xGetLastError ? realVfs()->xGetLastError(realVfs(), size, out) : 0;
}
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return realVfs()->xCurrentTimeInt64(realVfs(), out);
}

}  // namespace

// SQLite keeps a pointer to the struct instead of copying it, so it must not move or die while
// registered.
struct PowerCutVfs::Registration {
    sqlite3_vfs vfs{};
    Registration() {
        sqlite3_vfs* real = realVfs();
        // Version 2 is the first with xCurrentTimeInt64; the system-call entries of version 3 are
        // not offered.
        vfs.iVersion = 2;
        // SQLite allocates this many bytes per open file: our header with the default layer's file
        // right behind it.
        vfs.szOsFile = static_cast<int>(sizeof(CutFile)) + real->szOsFile;
        vfs.mxPathname = real->mxPathname;
        vfs.zName = "power-cut";
        vfs.xOpen = vfsOpen;
        vfs.xDelete = vfsDelete;
        vfs.xAccess = vfsAccess;
        vfs.xFullPathname = vfsFullPathname;
        vfs.xDlOpen = vfsDlOpen;
        vfs.xDlError = vfsDlError;
        vfs.xDlSym = vfsDlSym;
        vfs.xDlClose = vfsDlClose;
        vfs.xRandomness = vfsRandomness;
        vfs.xSleep = vfsSleep;
        vfs.xCurrentTime = vfsCurrentTime;
        vfs.xGetLastError = vfsGetLastError;
        vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
        // The 1 makes this the default layer, so code that opens a database without naming a layer
        // goes through it unchanged.
        if (sqlite3_vfs_register(&vfs, 1) != SQLITE_OK) {
            throw std::runtime_error("cannot register the power-cut file layer");
        }
    }
    ~Registration() { sqlite3_vfs_unregister(&vfs); }
};

PowerCutVfs::PowerCutVfs() {
    if (active) throw std::logic_error("one power-cut file layer at a time");
    realVfs();  // found before this one becomes the default
    // Set before registration and cleared after it ends, so a callback cannot meet a null pointer.
    active = this;
    registration_ = std::make_unique<Registration>();
}

PowerCutVfs::~PowerCutVfs() {
    registration_.reset();
    active = nullptr;
}

// With a cut at 3, points 1 and 2 pass, the third fails and sets the cut, and later ones fail
// without being counted. The comparison is >= so that a number already passed when it is set cuts
// at the next point.
bool PowerCutVfs::beginWritePoint() {
    if (cut_) return false;
    ++writePoints_;
    if (cutAt_ && writePoints_ >= *cutAt_) {
        cut_ = true;
        return false;
    }
    return true;
}

void PowerCutVfs::restore(bool keepSomeUnsynced, std::uint32_t seed) {
    std::mt19937 random(seed);
    for (auto& [path, s] : files_) {
        std::optional<std::string> image = s.durable;
        for (const auto& change : s.pending) {
            // Each pending change survives or is lost on its own, so a later one may be kept
            // without an earlier one, as when a disk reorders its writes. The seed makes a failing
            // case repeatable.
            if (keepSomeUnsynced && random() % 2 == 0) {
                if (!image) image.emplace();
                apply(*image, change);
            }
        }
        std::error_code ec;
        // A file that never became durable and kept no change is gone after the cut, not left
        // empty.
        if (!image) {
            std::filesystem::remove(path, ec);
        } else {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(image->data(), static_cast<std::streamsize>(image->size()));
        }
        std::filesystem::remove(path + "-shm", ec);
        // What was just written is the starting point for the next run, which counts its write
        // points from zero with no cut set.
        s.durable = std::move(image);
        s.pending.clear();
    }
    writePoints_ = 0;
    cutAt_.reset();
    cut_ = false;
}

}  // namespace test_support
