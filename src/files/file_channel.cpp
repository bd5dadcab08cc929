#include "files/file_channel.h"

namespace quillfern {

FileChannel::FileChannel(FileService& files) : files_(files) {}
bool FileChannel::isOpen() const { return input_ || output_; }
void FileChannel::release() {
    input_.reset();
    output_.reset();
}
void FileChannel::closeAtEnd() { release(); }

}  // namespace quillfern
