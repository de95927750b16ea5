// Buffered byte input and output for the batch run. Files are read and
// written as bytes, without character-set conversion; every failure of the
// device raises an InOutError at once.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace thermometry {

// Where an InputFile's bytes come from: an open file, memory, a test double.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills up to `capacity` bytes; 0 at the end of the input. Throws on error.
  virtual std::size_t read(unsigned char* buffer, std::size_t capacity) = 0;
  virtual void close() = 0;
  // Gives up the descriptor the bytes come from, for a reader that needs
  // the file itself (a zip archive is read from its end); -1 when the
  // bytes come from no descriptor.
  virtual int releaseDescriptor() { return -1; }
};

// Where an OutputFile's bytes go.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all `size` bytes or throws; a short write is "Disk Full".
  virtual void write(const unsigned char* data, std::size_t size) = 0;
  virtual void close() = 0;
};

// Device and inode of an open file, to tell two paths to one file apart.
struct FileIdentity {
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
};

class InputFile {
 public:
  static constexpr int kEndOfInput = 26;  // what reading past the end gives
  static constexpr std::size_t kBufferSize = 64 * 1024;

  InputFile() = default;
  explicit InputFile(std::unique_ptr<ByteSource> source,
                     FileIdentity identity = {});
  InputFile(InputFile&&) noexcept;
  InputFile& operator=(InputFile&&) noexcept;
  ~InputFile();

  bool isOpen() const { return source_ != nullptr; }
  const FileIdentity& identity() const { return identity_; }

  // True when no byte is left.
  bool atEnd() { return position_ == filled_ && !refill(); }
  // True when the next unread byte is LF or CR, or no byte is left.
  bool atLineEnd() {
    if (atEnd()) return true;
    const unsigned char next = buffer_[position_];
    return next == '\n' || next == '\r';
  }
  // The next unread byte, or 26 at the end of the input.
  int peekByte() { return atEnd() ? kEndOfInput : buffer_[position_]; }
  int nextByte() { return atEnd() ? kEndOfInput : buffer_[position_++]; }
  // Drops the rest of the line with its line end (LF, CR or CR LF).
  void skipLine();
  // Drops bytes of code 32 or less (blanks, tabs, line ends, controls).
  void skipSeparators() {
    while (!atEnd()) {
      const unsigned char* start = buffer_.get() + position_;
      const unsigned char* p = start;
      const unsigned char* end = buffer_.get() + filled_;
      while (p != end && *p <= ' ') ++p;
      position_ += static_cast<std::size_t>(p - start);
      if (p != end) return;
    }
  }
  // Copies up to `capacity` bytes of code above 32 into `out`; returns how
  // many. Stops before a byte of code 32 or less and at the end.
  std::size_t readWord(char* out, std::size_t capacity) {
    std::size_t length = 0;
    while (length < capacity && !atEnd()) {
      const unsigned char* start = buffer_.get() + position_;
      const unsigned char* p = start;
      const unsigned char* end =
          start + std::min(filled_ - position_, capacity - length);
      while (p != end && *p > ' ') *out++ = static_cast<char>(*p++);
      const std::size_t taken = static_cast<std::size_t>(p - start);
      position_ += taken;
      length += taken;
      if (p != end || length == capacity) break;
    }
    return length;
  }

  // The bytes taken from the device and not read yet; empty when the
  // buffer needs filling (atEnd() fills it).
  std::string_view buffered() const {
    return {reinterpret_cast<const char*>(buffer_.get()) + position_,
            filled_ - position_};
  }
  // Reads `count` of the buffered bytes, which hold no line end.
  void take(std::size_t count) { position_ += count; }

  // Every byte not read yet.
  std::string readRemaining();

  // Line numbers, counted from 1 (LF, CR and CR LF each end a line). They
  // are counted only where asked and when a buffer is refilled, so reading
  // costs nothing extra per sample.
  long lineNumber() {
    countLineEnds(position_);
    return lineEnds_ + 1;
  }
  // Remembers the current position; markedLine() tells its line later, even
  // after the reading has moved on.
  void markLine() {
    mark_ = position_;
    markPending_ = true;
  }
  long markedLine() {
    if (markPending_) countLineEnds(position_);
    return markedLine_;
  }

  void close();
  // Closes without raising; for the path of an error that is already on its
  // way to the caller.
  void closeQuietly() noexcept;
  // Hands the open file's descriptor to the caller, who closes it; the
  // input is then closed. -1, with the input left open, when its bytes come
  // from memory.
  int releaseDescriptor();

 private:
  bool refill();

  // Counts the line ends in the buffer up to `end`, resolving the mark on
  // the way.
  void countLineEnds(std::size_t end);
  void countLineEndsIn(std::size_t from, std::size_t to);

  std::unique_ptr<ByteSource> source_;
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  bool exhausted_ = false;
  FileIdentity identity_;

  long lineEnds_ = 0;        // line ends before `counted_`
  std::size_t counted_ = 0;  // in the buffer
  bool afterCr_ = false;     // the last byte counted was CR
  std::size_t mark_ = 0;
  bool markPending_ = false;
  long markedLine_ = 0;
};

class OutputFile {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  OutputFile() = default;
  explicit OutputFile(std::unique_ptr<ByteSink> sink,
                      FileIdentity identity = {});
  OutputFile(OutputFile&&) noexcept;
  OutputFile& operator=(OutputFile&&) noexcept;
  ~OutputFile();

  bool isOpen() const { return sink_ != nullptr; }
  const FileIdentity& identity() const { return identity_; }

  void write(std::string_view bytes) {
    if (bytes.size() <= kBufferSize - used_) {
      bytes.copy(reinterpret_cast<char*>(buffer_.get()) + used_, bytes.size());
      used_ += bytes.size();
    } else {
      writeLong(bytes);
    }
  }
  void writeLine(std::string_view bytes) {
    write(bytes);
    write("\n");
  }
  // Room for `size` more bytes at the end of the buffered ones, for the
  // caller to write in place and hand over with commit(). Nothing reaches
  // the device before commit().
  char* reserve(std::size_t size) {
    if (size > capacity_ - used_) grow(size);
    return reinterpret_cast<char*>(buffer_.get()) + used_;
  }
  // Takes the bytes written since reserve() up to `end`. The device gets
  // them in pieces of kBufferSize bytes, as from write().
  void commit(const char* end) {
    used_ = static_cast<std::size_t>(
        end - reinterpret_cast<const char*>(buffer_.get()));
    if (used_ > kBufferSize) passFullBuffers();
  }
  // Passes the buffered bytes to the device.
  void flush();
  // Flushes, then closes the device; both are checked.
  void close();
  // Flushes what can be flushed and closes, without raising.
  void closeQuietly() noexcept;

 private:
  // Room beyond kBufferSize for a text written in place.
  static constexpr std::size_t kSpareRoom = 16 * 1024;

  void writeLong(std::string_view bytes);
  void grow(std::size_t size);
  void passFullBuffers();

  std::unique_ptr<ByteSink> sink_;
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t capacity_ = 0;  // kBufferSize and the spare room
  std::size_t used_ = 0;      // at most kBufferSize between calls
  bool failed_ = false;       // a write failed: the buffered bytes are lost
  FileIdentity identity_;
};

// Opens a file of analyses read-only. A directory is refused
// ("Access denied") before anything is read. A failure names the file and
// says why in its detail ("cannot be read: it is a folder").
InputFile openInputFile(const std::string& path);

// Creates or empties the report file, with read and write permission for
// all less the file-creation mask. Refuses ("Access denied") a regular
// file that is one of the `protectedFiles` (the input itself, through a
// link, say), which would be destroyed before anything is written; devices
// are never refused. Failures to create it, and later to write it, name
// the file; the detail says why ("cannot be created: its folder is
// read-only").
OutputFile createReportFile(const std::string& path,
                            std::span<const FileIdentity> protectedFiles);
inline OutputFile createReportFile(const std::string& path,
                                   const FileIdentity& input = {}) {
  return createReportFile(path, std::span<const FileIdentity>(&input, 1));
}

// Identity of the file a path leads to now; unknown when there is none.
FileIdentity identityOfPath(const std::string& path);

// Reading from memory and writing to memory, for tests and fuzzing.
InputFile inputFromBytes(std::string_view bytes);
OutputFile outputToString(std::string& bytes);

// Takes every byte and keeps none: a run that is only read (--check).
OutputFile outputToNothing();

// Standard output; flushed and checked at close, but left open.
OutputFile outputToStandardOutput();

}  // namespace thermometry
