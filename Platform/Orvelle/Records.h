// The records between the conversion and the engine's readers: import
// formats, the descriptor of a loaded reader, the reader and writer bases
// and the preferences that carry their options. What a reader hands out
// (elements, formats) belongs to the caller.
#pragma once

#include "Platform/Orvelle/Element.h"
#include "Platform/Orvelle/Streams.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace orvelle {

// An import format: file and creator types and the extension ("qxd").
class Format {
public:
    static constexpr size_t kMaxFormatString = 10;

    Format() = default;
    Format(std::string_view formatString, uint32_t fileType, uint32_t creatorType);

    uint32_t GetFileType() const { return m_fileType; }
    void SetFileType(uint32_t type) { m_fileType = type; }
    uint32_t GetCreatorType() const { return m_creatorType; }
    void SetCreatorType(uint32_t type) { m_creatorType = type; }
    // Always terminated; a longer string is cut to its first 10 characters.
    const char* GetFormatString() const { return m_formatString; }
    void SetFormatString(std::string_view formatString);

private:
    uint32_t m_fileType = 0;
    uint32_t m_creatorType = 0;
    char m_formatString[kMaxFormatString + 1] = {};
};

// VT::ValueTypeEnum: what a preference holds.
namespace VT {
enum ValueTypeEnum : int32_t {
    kBoolean = 1,
    kInteger = 2,
    kReal = 3,
    kString = 4,
    kEnumeration = 5,
};
} // namespace VT

// One option of a reader or writer: its type, its ID among the reader's
// options, its menu name and its value.
class OVPreference {
public:
    OVPreference(VT::ValueTypeEnum type, int32_t id) : m_type(type), m_id(id) {}
    OVPreference(const OVPreference&) = default;
    OVPreference& operator=(const OVPreference&) = default;
    virtual ~OVPreference() = default;

    virtual OVString GetMenuName() const = 0;
    virtual VT::ValueTypeEnum GetType() const { return m_type; }
    // The value; null when the preference has none yet.
    virtual const Value* GetValue() const = 0;
    // False (nothing changed) for a value of the wrong kind.
    virtual bool SetValue(const Value& value) = 0;
    virtual std::unique_ptr<OVPreference> Clone() const = 0;

    int32_t GetID() const { return m_id; }

private:
    VT::ValueTypeEnum m_type;
    int32_t m_id;
};

// A preference that holds one value of a fixed kind.
class OVValuePreference final : public OVPreference {
public:
    OVValuePreference(VT::ValueTypeEnum type, int32_t id, OVString menuName, std::unique_ptr<Value> value);
    OVValuePreference(const OVValuePreference& other);

    OVString GetMenuName() const override { return m_menuName; }
    const Value* GetValue() const override { return m_value.get(); }
    bool SetValue(const Value& value) override { return m_value && m_value->Assign(value); }
    std::unique_ptr<OVPreference> Clone() const override;

private:
    OVString m_menuName;
    std::unique_ptr<Value> m_value;
};

// The engine's list of preferences; it owns them and copies deeply.
class OVPreferenceList {
public:
    OVPreferenceList() = default;
    OVPreferenceList(const OVPreferenceList& other);
    OVPreferenceList& operator=(const OVPreferenceList& other);

    int32_t GetNumberOfPreferences() const { return static_cast<int32_t>(m_items.size()); }
    // Borrowed; null out of range.
    OVPreference* GetNthPreference(int32_t index) const;
    OVPreference* FindPreference(int32_t id) const;
    void AddPreference(std::unique_ptr<OVPreference> preference);
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<OVPreference>> m_items;
};

class OVReader;

// The descriptor of one reader, filled when a reader recognises a stream.
class OVReaderData {
public:
    enum LoadStatus : int32_t { kNotLoaded = 0, kLoaded = 1, kLoadFailed = 2 };

    const OVString& GetLogicalName() const { return m_logicalName; }
    void SetLogicalName(const OVString& name) { m_logicalName = name; }
    const OVString& GetErrorString() const { return m_errorString; }
    void SetErrorString(const OVString& text) { m_errorString = text; }
    bool HasError() const { return !m_errorString.IsEmpty(); }
    const OVString& GetRuntimeErrorString() const { return m_runtimeErrorString; }
    void SetRuntimeErrorString(const OVString& text) { m_runtimeErrorString = text; }
    int32_t GetMajorVersionNumber() const { return m_major; }
    void SetMajorVersionNumber(int32_t major) { m_major = major; }
    int32_t GetMinorVersionNumber() const { return m_minor; }
    void SetMinorVersionNumber(int32_t minor) { m_minor = minor; }
    void GetLastFormatVersion(int32_t& major, int32_t& minor) const
    {
        major = m_lastFormatMajor;
        minor = m_lastFormatMinor;
    }
    void SetLastFormatVersion(int32_t major, int32_t minor)
    {
        m_lastFormatMajor = major;
        m_lastFormatMinor = minor;
    }
    int32_t GetReaderID() const { return m_readerID; }
    void SetReaderID(int32_t id) { m_readerID = id; }
    const OVSysFile& GetPathName() const { return m_pathName; }
    void SetPathName(const OVSysFile& path) { m_pathName = path; }
    // Our readers are built in: the connection is 0.
    intptr_t GetConnectionID() const { return m_connection; }
    // The reader to use; owned by the reader manager, null when none.
    OVReader* GetReaderRoot() const { return m_root; }
    void SetReaderRoot(OVReader* root) { m_root = root; }
    LoadStatus GetLoadStatus() const { return m_loadStatus; }
    void SetLoadStatus(LoadStatus status) { m_loadStatus = status; }
    int16_t CanLoad() const { return m_canLoad; }
    void SetCanLoad(int16_t canLoad) { m_canLoad = canLoad; }

private:
    OVString m_logicalName;
    OVString m_errorString;
    OVString m_runtimeErrorString;
    int32_t m_major = 0;
    int32_t m_minor = 0;
    int32_t m_lastFormatMajor = 0;
    int32_t m_lastFormatMinor = 0;
    int32_t m_readerID = 0;
    OVSysFile m_pathName;
    intptr_t m_connection = 0;
    OVReader* m_root = nullptr;
    LoadStatus m_loadStatus = kNotLoaded;
    int16_t m_canLoad = 0;
};

class OVReaderUtils {
public:
    explicit OVReaderUtils(const OVReaderData& data) : m_data(data) {}
    const OVReaderData& GetData() const { return m_data; }

private:
    OVReaderData m_data;
};

// The base of the engine's readers. A reader fails a call by setting the
// global error code (Errors.h) and answering false or null.
class OVReader {
public:
    OVReader() = default;
    OVReader(const OVReader&) = default;
    OVReader& operator=(const OVReader&) = default;
    virtual ~OVReader() = default;

    // Whether the stream is this reader's format; called by the reader
    // manager only, with the stream at its start.
    virtual bool16 CanReadStream(COVStreamRead& stream) = 0;
    // The reader's options with their defaults for the stream.
    virtual void FillDefaultPrefs(OVPreferenceList& prefs, COVStreamRead& stream) = 0;
    // Reads the stream with the options; false with the error code set.
    virtual bool16 Read(COVStreamRead& stream, const OVPreferenceList& prefs) = 0;
    virtual void Close() = 0;
    virtual std::unique_ptr<Element> GetRootElement() = 0;
    // The next element of the stream; null at the end. The chunk depth
    // (ElementUtil) gives its nesting level.
    virtual std::unique_ptr<Element> GetNextChunkElement() = 0;
    virtual std::unique_ptr<Format> GetFormat(bool16& found) = 0;
    virtual void GetFileVersion(OVString& version) { (void)version; }
    virtual void SetPosAsBytePos(bool bytePositions) { (void)bytePositions; }
    virtual int32_t GetNoOfWarnings() { return 0; }
    virtual int32_t GetNthWarningCode(int32_t index) { return (void)index, 0; }
    virtual void AddWarning(int32_t code, int16_t value) { (void)code, (void)value; }

    COVStreamRead* GetStream() const { return m_stream; }
    void SetStream(COVStreamRead* stream) { m_stream = stream; }
    OVPreferenceList* GetPrefs() const { return m_prefs; }
    void SetPrefs(OVPreferenceList* prefs) { m_prefs = prefs; }
    int32_t GetReaderID() const { return m_readerID; }
    void SetReaderID(int32_t id) { m_readerID = id; }

private:
    COVStreamRead* m_stream = nullptr;
    OVPreferenceList* m_prefs = nullptr;
    int32_t m_readerID = 0;
};

class OVWriter {
public:
    OVWriter() = default;
    OVWriter(const OVWriter&) = default;
    OVWriter& operator=(const OVWriter&) = default;
    virtual ~OVWriter() = default;

    virtual void FillDefaultPrefs(OVPreferenceList& prefs) = 0;
    virtual bool16 Open(OVStream& stream, const OVPreferenceList& prefs) = 0;
    virtual bool16 Write(const Element& element) = 0;
    virtual void Close() = 0;
    virtual std::unique_ptr<Format> GetFormat() = 0;

    OVStream* GetStream() const { return m_stream; }
    void SetStream(OVStream* stream) { m_stream = stream; }
    OVPreferenceList* GetPrefs() const { return m_prefs; }
    void SetPrefs(OVPreferenceList* prefs) { m_prefs = prefs; }
    int32_t GetWriterID() const { return m_writerID; }
    void SetWriterID(int32_t id) { m_writerID = id; }

private:
    OVStream* m_stream = nullptr;
    OVPreferenceList* m_prefs = nullptr;
    int32_t m_writerID = 0;
};

} // namespace orvelle
