#pragma once
// The RTF template filler. A template is an ordinary RTF document with markers in its
// text, which a word processor shows as they are:
//
//   <<scan>> ... <<endscan>>   the scan region, repeated once per record
//   <<if NAME>> ... <<endif>>  a block written only while the switch NAME is true
//   <<NAME>>                   the value of the variable NAME
//
// Names are letters, digits and "_", matched without regard to case. A line break right
// after a marker belongs to the marker. Every block and
// the scan region must hold whole RTF groups, so no combination of switches can break
// the document. Text values are written escaped, so nothing in them can change the
// document's structure.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kvilon {

// Text as RTF: "\", "{" and "}" escaped, Windows-1251 letters as \'xx, characters the
// code page lacks as \uN, control characters as blanks.
void AppendRtfText(std::string& out, std::string_view utf8);
std::string RtfText(std::string_view utf8);

inline constexpr const char* kTemplateTooLarge = "шаблон отчета слишком велик";

class TemplateFiller {
  public:
    TemplateFiller();
    ~TemplateFiller();
    TemplateFiller(const TemplateFiller&) = delete;
    TemplateFiller& operator=(const TemplateFiller&) = delete;

    // Reads and checks a template. False, with Error(), when the file is missing, too
    // large or damaged; the filler then has no template.
    bool LoadTemplate(const std::filesystem::path& file);
    bool SetTemplate(std::string_view rtf);

    // Templates with more markers than this are refused as too large (kTemplateTooLarge)
    // when next set or loaded: each marker is written once per record.
    void LimitMarkers(std::size_t markers) { markerLimit_ = markers; }

    // Variables: a switch (written as "True" or "False") or a text. Creating a name
    // again replaces the variable. The index stays valid until ClearVariables.
    std::size_t CreateSwitch(std::string_view name, bool value = false);
    std::size_t CreateText(std::string_view name, std::string_view value = {});
    void ClearVariables();
    // The index of a variable; -1 when it was never created.
    long Find(std::string_view name) const;
    void SetSwitch(std::size_t index, bool value);
    void SetText(std::size_t index, std::string_view value);

    // Called before each repetition of the scan region with the number of the record
    // (from 0); a false result stops the production, with the reason in Fail().
    using ScanHandler = std::function<bool(std::size_t record)>;

    // The document with the scan region repeated `records` times. False, with Error(),
    // when there is no template, the template names a variable that was never created
    // or uses a text as a switch, the handler failed, or the document outgrows its budget
    // (kTemplateTooLarge): the template's own text plus, for every record, the scan
    // region's text and kValueAllowance bytes for each of its values, at most
    // kMaxDocumentSize.
    bool Produce(std::size_t records, const ScanHandler& onScanRecord, std::string& out);

    static constexpr std::size_t kValueAllowance = 4096;
    static constexpr std::size_t kMaxDocumentSize = std::size_t{256} << 20;

    // Lets a handler say why it stopped.
    void Fail(std::string reason) { error_ = std::move(reason); }
    const std::string& Error() const { return error_; }

  private:
    struct Template;
    struct Variable {
        std::string name;  // lower case
        bool isSwitch = false;
        bool on = false;
        std::string text;
    };

    std::unique_ptr<Template> template_;
    std::size_t markerLimit_ = static_cast<std::size_t>(-1);
    std::vector<Variable> variables_;
    std::string error_;
};

}  // namespace kvilon
