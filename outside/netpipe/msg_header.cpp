/*
 * Converts the header between host order and its 8 wire bytes: reserved at offset 0, length at 2,
 * command at 4.
 */
#include "msg_header.h"

#include "byte_order.h"

namespace msg_frame {

void put_header(std::uint8_t *out, const msg_header &header)
{
    byte_order::put_be16(out, header.reserved);
    byte_order::put_be16(out + 2, header.length);
    byte_order::put_be32(out + 4, header.command);
}

msg_header get_header(const std::uint8_t *in)
{
    return msg_header{byte_order::get_be16(in), byte_order::get_be16(in + 2),
                      byte_order::get_be32(in + 4)};
}

} // namespace msg_frame
