// The system's internet library "wininet" as its callers see it: the types,
// numbers and entry points a program looks up after loading the library by
// name. Nothing here links; the library is the module of WinInet.cpp.
//
// Handles are 32-bit (0 is none). A failed call answers FALSE (or 0) and
// leaves its reason in GetLastError: a WinInet error number
// (ERROR_INTERNET_*), or ERROR_NOT_SUPPORTED for what this library does not
// do (FTP). Only http and https are spoken, redirects included.
#pragma once

#include <cstdint>

namespace wininet {

using HINTERNET = uint32_t;
using BOOL = int32_t;
using INTERNET_PORT = uint16_t;

constexpr uint32_t INTERNET_OPEN_TYPE_PRECONFIG = 0;
constexpr uint32_t INTERNET_OPEN_TYPE_DIRECT = 1;
constexpr uint32_t INTERNET_OPEN_TYPE_PROXY = 3;

constexpr uint32_t INTERNET_SERVICE_FTP = 1;
constexpr uint32_t INTERNET_SERVICE_HTTP = 3;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTP_PORT = 80;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTPS_PORT = 443;

constexpr uint32_t INTERNET_FLAG_RELOAD = 0x80000000;
constexpr uint32_t INTERNET_FLAG_RAW_DATA = 0x40000000;
constexpr uint32_t INTERNET_FLAG_NO_CACHE_WRITE = 0x04000000;
constexpr uint32_t INTERNET_FLAG_SECURE = 0x00800000;
constexpr uint32_t INTERNET_FLAG_NO_AUTO_REDIRECT = 0x00200000;

// Options (InternetSetOptionA, InternetQueryOptionA), each a 32-bit number.
constexpr uint32_t INTERNET_OPTION_CONNECT_TIMEOUT = 2;
constexpr uint32_t INTERNET_OPTION_CONNECT_RETRIES = 3;
constexpr uint32_t INTERNET_OPTION_SEND_TIMEOUT = 5;
constexpr uint32_t INTERNET_OPTION_RECEIVE_TIMEOUT = 6;
constexpr uint32_t INTERNET_OPTION_DATA_SEND_TIMEOUT = 7;
constexpr uint32_t INTERNET_OPTION_DATA_RECEIVE_TIMEOUT = 8;
constexpr uint32_t INTERNET_OPTION_LISTEN_TIMEOUT = 11;

// HttpQueryInfoA levels; with HTTP_QUERY_FLAG_NUMBER the answer is a
// 32-bit number, else text.
constexpr uint32_t HTTP_QUERY_CONTENT_TYPE = 1;
constexpr uint32_t HTTP_QUERY_CONTENT_LENGTH = 5;
constexpr uint32_t HTTP_QUERY_STATUS_CODE = 19;
constexpr uint32_t HTTP_QUERY_STATUS_TEXT = 20;
constexpr uint32_t HTTP_QUERY_RAW_HEADERS_CRLF = 22;
constexpr uint32_t HTTP_QUERY_FLAG_NUMBER = 0x20000000;

constexpr uint32_t INTERNET_CONNECTION_LAN = 0x02;
constexpr uint32_t FLAG_ICC_FORCE_CONNECTION = 0x01;

enum INTERNET_SCHEME : int32_t {
    INTERNET_SCHEME_UNKNOWN = -1,
    INTERNET_SCHEME_FTP = 1,
    INTERNET_SCHEME_HTTP = 3,
    INTERNET_SCHEME_HTTPS = 4,
};

// InternetCrackUrlA: for each part, a buffer and its size (the part is
// copied, NUL-terminated), or a null buffer with a non-zero length (the
// part is pointed to inside the URL, its length given), or 0 (not wanted).
struct URL_COMPONENTSA {
    uint32_t dwStructSize = sizeof(URL_COMPONENTSA);
    char* lpszScheme = nullptr;
    uint32_t dwSchemeLength = 0;
    INTERNET_SCHEME nScheme = INTERNET_SCHEME_UNKNOWN;
    char* lpszHostName = nullptr;
    uint32_t dwHostNameLength = 0;
    INTERNET_PORT nPort = 0;
    char* lpszUserName = nullptr;
    uint32_t dwUserNameLength = 0;
    char* lpszPassword = nullptr;
    uint32_t dwPasswordLength = 0;
    char* lpszUrlPath = nullptr;
    uint32_t dwUrlPathLength = 0;
    char* lpszExtraInfo = nullptr;
    uint32_t dwExtraInfoLength = 0;
};

// HttpSendRequestExA: the request's extra header lines and the total length
// of the body that InternetWriteFile then sends.
struct INTERNET_BUFFERSA {
    uint32_t dwStructSize = sizeof(INTERNET_BUFFERSA);
    INTERNET_BUFFERSA* Next = nullptr;
    const char* lpcszHeader = nullptr;
    uint32_t dwHeadersLength = 0;
    uint32_t dwHeadersTotal = 0;
    void* lpvBuffer = nullptr;
    uint32_t dwBufferLength = 0;
    uint32_t dwBufferTotal = 0;
    uint32_t dwOffsetLow = 0;
    uint32_t dwOffsetHigh = 0;
};

// Error numbers (GetLastError) as WinInet gives them.
constexpr uint32_t ERROR_INTERNET_OUT_OF_HANDLES = 12001;
constexpr uint32_t ERROR_INTERNET_TIMEOUT = 12002;
constexpr uint32_t ERROR_INTERNET_INTERNAL_ERROR = 12004;
constexpr uint32_t ERROR_INTERNET_INVALID_URL = 12005;
constexpr uint32_t ERROR_INTERNET_UNRECOGNIZED_SCHEME = 12006;
constexpr uint32_t ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
constexpr uint32_t ERROR_INTERNET_INVALID_OPTION = 12009;
constexpr uint32_t ERROR_INTERNET_BAD_OPTION_LENGTH = 12010;
constexpr uint32_t ERROR_INTERNET_LOGIN_FAILURE = 12015;
constexpr uint32_t ERROR_INTERNET_INVALID_OPERATION = 12016;
constexpr uint32_t ERROR_INTERNET_OPERATION_CANCELLED = 12017;
constexpr uint32_t ERROR_INTERNET_INCORRECT_HANDLE_TYPE = 12018;
constexpr uint32_t ERROR_INTERNET_INCORRECT_HANDLE_STATE = 12019;
constexpr uint32_t ERROR_INTERNET_CANNOT_CONNECT = 12029;
constexpr uint32_t ERROR_INTERNET_CONNECTION_ABORTED = 12030;
constexpr uint32_t ERROR_INTERNET_CONNECTION_RESET = 12031;
constexpr uint32_t ERROR_INTERNET_SEC_CERT_DATE_INVALID = 12037;
constexpr uint32_t ERROR_INTERNET_SEC_CERT_CN_INVALID = 12038;
constexpr uint32_t ERROR_INTERNET_INVALID_CA = 12045;
constexpr uint32_t ERROR_HTTP_HEADER_NOT_FOUND = 12150;
constexpr uint32_t ERROR_HTTP_INVALID_SERVER_RESPONSE = 12152;
constexpr uint32_t ERROR_HTTP_REDIRECT_FAILED = 12156;
constexpr uint32_t ERROR_INTERNET_SECURITY_CHANNEL_ERROR = 12157;

// The entry points, in the order a client looks them up.
using InternetOpenAFn = HINTERNET (*)(const char* agent, uint32_t accessType, const char* proxy,
                                      const char* proxyBypass, uint32_t flags);
using InternetOpenUrlAFn = HINTERNET (*)(HINTERNET session, const char* url, const char* headers,
                                         uint32_t headersLength, uint32_t flags, uint32_t context);
using InternetReadFileFn = BOOL (*)(HINTERNET request, void* buffer, uint32_t toRead, uint32_t* read);
using InternetCloseHandleFn = BOOL (*)(HINTERNET handle);
using InternetQueryOptionAFn = BOOL (*)(HINTERNET handle, uint32_t option, void* buffer, uint32_t* length);
using InternetSetOptionAFn = BOOL (*)(HINTERNET handle, uint32_t option, void* buffer, uint32_t length);
using InternetGetLastResponseInfoAFn = BOOL (*)(uint32_t* error, char* buffer, uint32_t* length);
using InternetAttemptConnectFn = uint32_t (*)(uint32_t reserved);
using InternetConnectAFn = HINTERNET (*)(HINTERNET session, const char* server, INTERNET_PORT port, const char* user,
                                         const char* password, uint32_t service, uint32_t flags, uint32_t context);
using HttpOpenRequestAFn = HINTERNET (*)(HINTERNET connection, const char* verb, const char* object,
                                         const char* version, const char* referrer, const char** acceptTypes,
                                         uint32_t flags, uint32_t context);
using HttpSendRequestAFn = BOOL (*)(HINTERNET request, const char* headers, uint32_t headersLength, void* optional,
                                    uint32_t optionalLength);
using HttpQueryInfoAFn = BOOL (*)(HINTERNET request, uint32_t infoLevel, void* buffer, uint32_t* length,
                                  uint32_t* index);
using FtpGetFileAFn = BOOL (*)(HINTERNET connection, const char* remote, const char* local, BOOL failIfExists,
                               uint32_t attributes, uint32_t flags, uint32_t context);
using FtpGetCurrentDirectoryAFn = BOOL (*)(HINTERNET connection, char* directory, uint32_t* length);
using FtpSetCurrentDirectoryAFn = BOOL (*)(HINTERNET connection, const char* directory);
using InternetCrackUrlAFn = BOOL (*)(const char* url, uint32_t length, uint32_t flags, URL_COMPONENTSA* components);
using FtpOpenFileAFn = HINTERNET (*)(HINTERNET connection, const char* file, uint32_t access, uint32_t flags,
                                     uint32_t context);
using InternetCheckConnectionAFn = BOOL (*)(const char* url, uint32_t flags, uint32_t reserved);
using HttpSendRequestExAFn = BOOL (*)(HINTERNET request, INTERNET_BUFFERSA* in, INTERNET_BUFFERSA* out,
                                      uint32_t flags, uint32_t context);
using HttpEndRequestAFn = BOOL (*)(HINTERNET request, INTERNET_BUFFERSA* out, uint32_t flags, uint32_t context);
using InternetWriteFileFn = BOOL (*)(HINTERNET request, const void* buffer, uint32_t toWrite, uint32_t* written);
using InternetGetConnectedStateFn = BOOL (*)(uint32_t* flags, uint32_t reserved);

} // namespace wininet
