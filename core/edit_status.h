#pragma once

// Where the configuration in the tool came from and whether it has been edited since: the text
// of the main window's status line. The written exit asks nothing, so this line is how the user
// sees that work is unsaved.

#include <string>

namespace voskar {

class EditStatus {
public:
    // fileName as shown, without its folder; loadNote: what the load said of the file (see
    // LoadReportText), empty for a file as the tool writes it.
    void FileLoaded(const std::string& fileName, const std::string& loadNote = {});
    void FileSaved(const std::string& fileName);
    void ReadFromModule();
    // The whole path of the file just loaded or saved, for what is remembered per file (two files
    // of one name in different folders are two files). Cleared by every load, save or read.
    void FileAt(const std::string& path) { path_ = path; }
    void Edited();  // an accepted route edit, copy, clear or peripheral change

    bool Unsaved() const { return unsaved_; }
    // Where the configuration came from: the module, or the file named here ("" before any).
    bool FromModule() const { return fromModule_; }
    std::string FileName() const { return fromModule_ ? std::string() : origin_; }
    // The whole path when known, else the name as shown; "" for the module.
    std::string FileKey() const { return fromModule_ ? std::string() : path_.empty() ? origin_ : path_; }
    // "" at start; "stanice-zapad.txt", "načteno z modulu", each followed by " — neuloženo"
    // while edits are unsaved ("neuloženo" alone before any file or read).
    std::string Text() const;
    // The note of the file loaded last, kept through edits until the configuration is saved or
    // read from the module: it says what the configuration in the tool may lack.
    const std::string& LoadNote() const { return loadNote_; }

private:
    std::string origin_;
    std::string path_;
    std::string loadNote_;
    bool unsaved_ = false;
    bool fromModule_ = false;
};

}  // namespace voskar
