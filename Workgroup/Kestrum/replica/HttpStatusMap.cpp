/*
 * Turns the status of a failed request into one result code. The sign picks the table: negative
 * values go to the transport errors, the rest to the HTTP statuses. Both tables end in a default,
 * so a number they do not list still gets a result.
 */
#include "Workgroup/Kestrum/replica/HttpStatusMap.h"

#include "Workgroup/Kestrum/broker/KestrumResult.h"

namespace kestrum {

namespace {

int32_t MapTransportError(int32_t error)
{
    switch (error) {
    case 12:
        return kDeclined;
    case 18: case 102: case 103: case 104: case 105: case 112: case 149: case 150: case 151:
    case -9997: case -9996: case -9992:
        return kDiskFailure;
    case 19: case 110: case 111: case 116: case 118: case 120: case 121: case 124: case 128: case 134: case 135:
    case 139: case 140: case 141: case 142: case 143: case 146: case 147:
        return kNetworkFailure;
    case 122: case -9998:
        return kIllegalURL;
    case 113: // an answer longer than the transport keeps: no shortage of memory
        return kAnswerTooLarge;
    case -9994:
        return kRequestError;
    case -9995: case -9993:
        return kServerError;
    default:
        return kConfigurationError;
    }
}

} // namespace

int32_t MapHTTPStatus(int32_t status)
{
    // Transport errors below -10000 arrive shifted: -10850 becomes 150, a disk failure. Values
    // from -10000 up keep their number, so -9998 is looked up as it stands and gives an illegal
    // URL.
    if (status < 0)
        return MapTransportError(status < -10000 ? status + 11000 : status);
    switch (status) {
    case 100: case 101: case 409: case 503:
        return kServerBusy;
    case 200: case 201: case 204: case 207: case 400:
        return kNotWebDAV;
    case 301: case 302: case 303:
        return kRedirected;
    case 403:
        return kAccessRefused;
    case 404:
        return kResourceMissing;
    default:
        return kServerError;
    }
}

} // namespace kestrum
