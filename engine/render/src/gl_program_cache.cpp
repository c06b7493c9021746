/*
 * Keeps linked GL program binaries in a single file tied to one driver string. The constructor
 * reads the file into memory, load() turns a matching entry back into a program, store() captures
 * a freshly linked one, and save() writes the entries out if any were stored. Problems with the
 * file or an entry end in a miss, after which the caller has to build from source. supported(),
 * load() and store() call GL and need a current context; reading and saving the file do not.
 */
#include "gl_program_cache.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace engine::render_detail {
namespace {

// A file that does not start with these eight bytes is ignored, so changing them discards existing
// caches.
constexpr char kMagic[8] = {'P', 'N', 'D', 'G', 'L', 'P', 'B', '1'};
// Far above what three programs take; a larger file is not one of ours.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

// Reads fields front to back; any read past the end marks the whole input bad.
class Reader {
  public:
    // Holds only a reference, so the byte vector must outlive the reader.
    explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == bytes_.size(); }

    template <class T>
    T number() {
        // take() has already moved past the field, hence the step back. memcpy is used because
        // fields follow text of any length and may be unaligned. A failed read gives zero.
        T value{};
        if (!take(sizeof value)) return value;
        std::memcpy(&value, bytes_.data() + at_ - sizeof value, sizeof value);
        return value;
    }
    std::vector<std::uint8_t> bytes(std::uint32_t count) {
        if (!take(count)) return {};
        return {bytes_.begin() + static_cast<std::ptrdiff_t>(at_ - count),
                bytes_.begin() + static_cast<std::ptrdiff_t>(at_)};
    }
    // If the length cannot be read it comes back as zero and the reader is already marked bad, so
    // the result is empty text.
    std::string text() {
        auto raw = bytes(number<std::uint32_t>());
        return {raw.begin(), raw.end()};
    }

  private:
    bool take(std::size_t count) {
        // at_ never exceeds the size, so the subtraction cannot wrap, whereas adding a huge count
        // to at_ could. Checking before bytes() copies also keeps a corrupt length from causing a
        // large allocation.
        if (!ok_ || count > bytes_.size() - at_) {
            ok_ = false;
            return false;
        }
        at_ += count;
        return true;
    }

    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// Copies the value in the machine's own byte order. read() must fetch each field with a type of
// the same width.
template <class T>
void put(std::vector<std::uint8_t>& out, T value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

void putText(std::vector<std::uint8_t>& out, const std::string& text) {
    put(out, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

// 64-bit FNV-1a over both stages. With the separator, "ab" and "c" hash a different byte sequence
// from "a" and "bc".
std::uint64_t programSourceHash(const std::string& vertex, const std::string& fragment) {
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h](const std::string& s) {
        for (unsigned char c : s) {
            h ^= c;
            h *= 1099511628211ull;
        }
        h ^= 0xff;  // stage separator, so moving text across the stages changes the key
        h *= 1099511628211ull;
    };
    mix(vertex);
    mix(fragment);
    return h;
}

GlProgramCache::GlProgramCache(std::filesystem::path file, std::string driver)
    : file_(std::move(file)), driver_(std::move(driver)) {
    read();
}

bool GlProgramCache::supported() {
    // epoxy reports versions as ten times major plus minor, so 41 is desktop GL 4.1 and 30 is GLES
    // 3.0.
    const bool api = epoxy_is_desktop_gl() ? epoxy_gl_version() >= 41 ||
                                                 epoxy_has_gl_extension("GL_ARB_get_program_binary")
                                           : epoxy_gl_version() >= 30;
    if (!api) return false;
    // A driver may offer the calls yet list no binary formats, in which case nothing could be
    // stored.
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

// All or nothing: entries_ is replaced only when every field was read and no bytes are left over.
// A missing file makes file_size fail and simply leaves the cache empty.
void GlProgramCache::read() {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file_, ec);
    if (ec || size > kMaxFileBytes) return;
    std::ifstream in(file_, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    Reader r(bytes);
    auto magic = r.bytes(sizeof kMagic);
    if (!r.ok() || std::memcmp(magic.data(), kMagic, sizeof kMagic) != 0) return;
    // Binaries belong to the driver that made them. ok() is checked as well because a truncated
    // string reads as empty and could equal an empty driver_.
    if (r.text() != driver_ || !r.ok()) return;
    const auto count = r.number<std::uint32_t>();
    std::vector<Entry> entries;
    // Testing ok() here stops a corrupt count from looping on after the data has run out.
    for (std::uint32_t i = 0; i < count && r.ok(); ++i) {
        Entry e;
        e.name = r.text();
        e.hash = r.number<std::uint64_t>();
        e.format = r.number<std::uint32_t>();
        e.blob = r.bytes(r.number<std::uint32_t>());
        entries.push_back(std::move(e));
    }
    if (r.ok() && r.atEnd()) entries_ = std::move(entries);
}

// Returns a linked program that the caller then owns, or 0 when no entry matches or the driver
// refuses the binary. A changed source hash counts as no match.
GLuint GlProgramCache::load(const std::string& name, std::uint64_t sourceHash) {
    for (const Entry& e : entries_) {
        if (e.name != name || e.hash != sourceHash || e.blob.empty()) continue;
        GLuint program = glCreateProgram();
        glProgramBinary(program, e.format, e.blob.data(), static_cast<GLsizei>(e.blob.size()));
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        // A refused binary (another driver build) may leave an error flag: clear it.
        for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
        }
        if (linked) return program;
        glDeleteProgram(program);
        return 0;
    }
    return 0;
}

void GlProgramCache::store(const std::string& name, std::uint64_t sourceHash, GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    Entry e{name, sourceHash, 0, std::vector<std::uint8_t>(static_cast<std::size_t>(length))};
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, e.blob.data());
    if (written <= 0) return;
    // The driver may write fewer bytes than it announced, so the blob is cut to what was written.
    e.blob.resize(static_cast<std::size_t>(written));
    e.format = format;
    // Entries are replaced by name whatever their hash, so binaries of outdated sources do not
    // pile up.
    std::erase_if(entries_, [&name](const Entry& old) { return old.name == name; });
    entries_.push_back(std::move(e));
    dirty_ = true;
}

// Returns nothing on success or when there is nothing new to write, otherwise the error text.
// After a failure dirty_ stays set, so a later call tries again.
std::optional<std::string> GlProgramCache::save() {
    if (!dirty_) return std::nullopt;
    // The order of fields from here on must mirror read(): magic, driver, entry count, then name,
    // hash, format, blob size and blob for each entry.
    std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
    putText(out, driver_);
    put(out, static_cast<std::uint32_t>(entries_.size()));
    for (const Entry& e : entries_) {
        putText(out, e.name);
        put(out, e.hash);
        put(out, e.format);
        put(out, static_cast<std::uint32_t>(e.blob.size()));
        out.insert(out.end(), e.blob.begin(), e.blob.end());
    }
    std::error_code ec;
    // The error is not examined here: if the directory is missing, opening the temporary file
    // fails and is reported below.
    std::filesystem::create_directories(file_.parent_path(), ec);
    // Written aside and renamed over, so a run that dies half-way leaves the old file whole.
    std::filesystem::path temp = file_;
    temp += ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(out.data()),
                static_cast<std::streamsize>(out.size()));
        if (!f) {
            // Closed before removal, since some platforms refuse to delete an open file.
            f.close();
            std::filesystem::remove(temp, ec);
            return "cannot write " + temp.string();
        }
    }
    std::filesystem::rename(temp, file_, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return "cannot replace " + file_.string();
    }
    dirty_ = false;
    return std::nullopt;
}

}  // namespace engine::render_detail
