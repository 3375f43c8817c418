/*
 * Converts text between UTF-8 and other character sets through iconv. The locale's set is looked
 * up once and decides whether ANSI2ASCII and ASCII2ANSI return their input untouched or hand it to
 * convert, which decodeCharset calls directly with a named set.
 */
#include "platform/CodePage.h"

#include <cerrno>
#include <clocale>
#include <iconv.h>
#include <langinfo.h>
#include <mutex>

namespace vd {
namespace {

bool isUtf8OrAscii(const std::string& cs) {
    // An empty name means that localeCharset found no usable locale.
    return cs.empty() || cs == "UTF-8" || cs == "utf8" || cs == "UTF8" || cs == "ANSI_X3.4-1968" ||
           cs == "ASCII" || cs == "US-ASCII";
}

std::string convert(const std::string& in, const char* to, const char* from, bool fromUtf8 = true) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return in;
    std::string out;
    out.resize(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    while (srcLeft > 0) {
        // iconv moves src and dst past what it converted before it reports an error, so the next
        // round resumes at the offending byte.
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1))
            break;
        if (errno == EILSEQ || errno == EINVAL) {
            // A character the target lacks: the system conversion gives "?".
            if (dstLeft == 0)
                break;
            *dst++ = '?';
            --dstLeft;
            ++src;
            --srcLeft;
            // The remaining bytes of the same UTF-8 character are skipped, so a two-byte letter
            // yields one "?" and not two.
            while (fromUtf8 && srcLeft > 0 && (static_cast<unsigned char>(*src) & 0xC0) == 0x80) {
                ++src;
                --srcLeft;
            }
        } else {
            break;
        }
    }
    // Stateful sets (CP1255) hold the last character back until they are flushed.
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.resize(out.size() - dstLeft);
    iconv_close(cd);
    return out;
}

} // namespace

std::string localeCharset() {
    static std::once_flag once;
    static std::string cs;
    std::call_once(once, [] {
        // Read the environment's locale without changing the caller's.
        locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
        if (loc) {
            // Copied before freelocale, which may invalidate the returned name.
            cs = nl_langinfo_l(CODESET, loc);
            freelocale(loc);
        }
    });
    return cs;
}

std::string ANSI2ASCII(const std::string& utf8) {
    const std::string cs = localeCharset();
    if (isUtf8OrAscii(cs))
        return utf8;
    return convert(utf8, cs.c_str(), "UTF-8");
}

std::string ASCII2ANSI(const std::string& local) {
    const std::string cs = localeCharset();
    if (isUtf8OrAscii(cs))
        return local;
    return convert(local, "UTF-8", cs.c_str());
}

} // namespace vd

namespace vd {

std::string decodeCharset(const std::string& bytes, const char* charset) {
    // Here a byte from 0x80 to 0xBF can be a character of its own, so none is skipped after a "?".
    return convert(bytes, "UTF-8", charset, false);
}

} // namespace vd
