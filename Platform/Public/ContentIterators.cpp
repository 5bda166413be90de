/*
 * Moves records between an IZelStream and SchemaRecord values, and refits records from one field
 * list to another. Reading walks the field list, which supplies the types; writing walks the
 * values, so their order and types must already match the layout they will be read by. Both
 * directions share TransferScalar, where the stream's own Xfer calls either take the value or fill
 * it in. Errors live in the stream's state, which is checked after each field, and a bad state
 * ends the walk there.
 */
#include "Platform/Public/ContentIterators.h"

#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <bit>

namespace {

// A scalar of the type through the stream, in either direction.
void TransferScalar(IZelStream* s, uint16_t type, uint64_t& bits)
{
    // Widths 1, 2 and 8 settle the call by themselves; anything else goes to the second switch,
    // since a plain integer, a ClassID, a UID and a reference each need their own Xfer call.
    switch (zelres::SchemaScalarWidth(type)) {
    case 1: {
        uint8_t v = uint8_t(bits);
        s->XferByte(v);
        bits = v;
        return;
    }
    case 2: {
        int16_t v = int16_t(bits);
        s->XferInt16(v);
        // Sign-extended, so an int16 of -1 becomes 64 one bits, and a negative row count is seen
        // as int64_t(count) < 0 in ReadFields.
        bits = uint64_t(int64_t(v));
        return;
    }
    case 8: {
        double v = std::bit_cast<double>(bits);
        s->XferReal(v);
        bits = std::bit_cast<uint64_t>(v);
        return;
    }
    default:
        break;
    }
    switch (type) {
    case 0x08: {
        int32_t v = int32_t(bits);
        s->XferInt32(v);
        bits = uint64_t(int64_t(v));
        return;
    }
    case 0x0a: {
        ClassID v{uint32_t(bits)};
        s->XferClassID(v);
        bits = v.Get();
        return;
    }
    case 0x12: {
        UID v{uint32_t(bits)};
        s->XferUID(v);
        bits = v.Get();
        return;
    }
    case 0x13: {
        UID v{uint32_t(bits)};
        s->XferReference(v);
        bits = v.Get();
        return;
    }
    default: {
        uint32_t v = uint32_t(bits);
        s->XferUInt32(v);
        bits = v;
        return;
    }
    }
}

bool Good(IZelStream* s) { return s->GetStreamState() == kStreamStateGood; }

SchemaValue DefaultValue(const zelres::SchemaField& f)
{
    SchemaValue v;
    v.type = f.type;
    v.id = f.id;
    if (f.type != 0x8001)
        v.bits = f.value;
    v.fixed = f.fixed;
    return v;
}

bool WriteValues(IZelStream* s, const SchemaRecord& record)
{
    for (const SchemaValue& v : record) {
        if (v.type == zelres::kSchemaVariableArray) {
            const uint16_t countType = v.bits ? uint16_t(v.bits) : uint16_t(0x08);
            // The rows themselves give the array's length; bits tells only in which type the count
            // is stored.
            uint64_t count = v.rows.size();
            TransferScalar(s, countType, count);
            for (const SchemaRecord& row : v.rows)
                if (!WriteValues(s, row))
                    return false;
        } else if (zelres::IsSchemaFixedArray(v.type)) {
            for (uint64_t bits : v.fixed)
                TransferScalar(s, uint16_t(v.type - 0x4000), bits);
        } else if (v.type == 0x8001) {
            // The Xfer calls take a reference that reading fills in, so the const record hands
            // over a copy.
            ZelString text = v.text;
            s->XferString(text);
        } else {
            uint64_t bits = v.bits;
            TransferScalar(s, v.type, bits);
        }
        if (!Good(s))
            return false;
    }
    return true;
}

} // namespace

namespace SchemaUtil {

SchemaRecord DefaultRecord(const SchemaFields& fields)
{
    SchemaRecord record;
    for (const zelres::SchemaField& f : fields) {
        record.push_back(DefaultValue(f));
        if (f.type == zelres::kSchemaVariableArray)
            record.back().bits = f.countType;
    }
    return record;
}

SchemaRecord Conform(const SchemaRecord& record, const SchemaFields& fields)
{
    // Starting from the defaults keeps the new layout's order and covers fields without a match. A
    // value whose ID fits but whose type differs is left out, not converted.
    SchemaRecord out = DefaultRecord(fields);
    for (size_t i = 0; i < fields.size(); ++i) {
        const zelres::SchemaField& f = fields[i];
        for (const SchemaValue& v : record) {
            if (v.id != f.id || v.type != f.type)
                continue;
            if (f.type == zelres::kSchemaVariableArray) {
                for (const SchemaRecord& row : v.rows)
                    out[i].rows.push_back(Conform(row, f.elements));
            } else {
                out[i] = v;
                // The copied array takes the new field's length: {7, 9} in a field of four becomes
                // {7, 9, 0, 0}, filled with zeros and not with the field's defaults; a longer
                // array is cut.
                if (zelres::IsSchemaFixedArray(f.type))
                    out[i].fixed.resize(f.fixed.size(), 0);
            }
            break;
        }
    }
    return out;
}

} // namespace SchemaUtil

ContentIterator::~ContentIterator() = default;

bool SchemaReadIterator::Read(SchemaRecord& out)
{
    out.clear();
    return ReadFields(m_fields, out, 0);
}

bool SchemaReadIterator::ReadFields(const SchemaFields& fields, SchemaRecord& out, unsigned depth)
{
    IZelStream* s = Stream();
    // Rows recurse with depth + 1, so this bounds the stack that nested arrays can use.
    if (depth > zelres::kMaxSchemaNesting) {
        s->SetFailed();
        return false;
    }
    for (const zelres::SchemaField& f : fields) {
        SchemaValue v = DefaultValue(f);
        if (f.type == zelres::kSchemaVariableArray) {
            v.bits = f.countType;
            uint64_t count = 0;
            TransferScalar(s, f.countType, count);
            // Compared with the count before the resize: a count of 1000 with 40 bytes left fails
            // here instead of allocating 1000 rows. Rows without fields take no bytes, so for them
            // kMaxRows is the limit.
            const int64_t left = s->Size() - s->Tell();
            // Every record takes a byte at least, unless it has no fields.
            if (!Good(s) || int64_t(count) < 0 || count > kMaxRows ||
                (!f.elements.empty() && int64_t(count) > left)) {
                s->SetFailed();
                return false;
            }
            v.rows.resize(size_t(count));
            for (SchemaRecord& row : v.rows)
                if (!ReadFields(f.elements, row, depth + 1))
                    return false;
        } else if (zelres::IsSchemaFixedArray(f.type)) {
            for (uint64_t& bits : v.fixed)
                TransferScalar(s, uint16_t(f.type - 0x4000), bits);
        } else if (f.type == 0x8001) {
            s->XferString(v.text);
        } else {
            TransferScalar(s, f.type, v.bits);
        }
        if (!Good(s))
            return false;
        out.push_back(std::move(v));
    }
    return true;
}

bool SchemaBasedWriteIterator::Write(const SchemaRecord& record) { return WriteValues(Stream(), record); }

ContentIterator* CContentIteratorRegister::NewSchemaReadIterator(uint16_t kind, uint32_t id, const VersionID& version,
                                                                 IZelStream* stream)
{
    Utils<ISchemaUtils> schemas;
    SchemaFields fields;
    if (!schemas || !stream || !schemas->FindSchema(kind, id, version, fields))
        return nullptr;
    return new SchemaReadIterator(std::move(fields), stream);
}
