#pragma once

class FakeFileServer;
class SimDataSet;

// The files of the seed's chat records in the file server's store, where the chat
// fetches them: every picture record (kind 10) gets its picture and its reduced copy
// ("_lite" before the extension), every voice record (kind 20) a voice file of its
// length, in the folder of its room and sender.
namespace SimChatFiles {

// False when a file could not be written.
bool store(const SimDataSet &data, const FakeFileServer &files);

} // namespace SimChatFiles
