/*
 * Turns a status number into its fixed English message through a single switch. The texts are
 * string literals, so a returned pointer stays valid for the whole run and must not be freed. The
 * number printed in a message is not always the status: 25 prints C05_04 and 32 prints C04_26, so
 * look a message up by its case.
 */
#include "DeviceTexts.h"

namespace DeviceText
{
const char* StatusText(std::uint32_t status)
{
    switch (status)
    {
    // Success gives an empty string rather than null, so the result can be used as a string
    // without a check.
    case 0:
        return "";
    case 1:
        return "Error C04_1:  There is a checksum error in communication.";
    case 2:
        // The line break is part of the text and splits the message in two.
        return "Error C04_2:  Time Out Error. \nCheck cable and communication port.";
    case 3:
        return "Error C04_3:  Invalid Message Code.  Try again.";
    case 4:
        return "Error C04_4:  Start Load Not requested.  Try again.";
    case 5:
        return "Error C04_5:  Start Dump Not requested.  Try again.";
    case 6:
        return "Error C04_6:  Insufficient memory in Encoder. Delete few programs / setpoints and "
               "try again.";
    case 7:
        return "Error C04_7:  Invalid Message Number in communication.  Try again.";
    case 8:
        return "Error C04_8:  Invalid Message Length in communication.  Try again.";
    case 9:
        return "Error C04_9:  Incompatible Type in communication.  Try again.";
    case 10:
        return "Error C04_10:  EEPROM memory failed to program correctly.  Restart the panel and "
               "DRAXO.";
    case 11:
        return "Error C04_11:  Invalid Load Format.";
    case 14:
        return "Error C04_14:  Memory is read only.";
    // The device's number 17 has always been shown with the C04_15 text.
    case 17:
        return "Error C04_15:  There is a Port conflict. Check the ports.";
    case 18:
        return "Error C04_18:  Message Echoed.  Try again.";
    case 20:
        return "Error C04_20:  Function not allowed during Motion.";
    case 21:
        return "Error C04_21:  Function Protected.";
    case 22:
        return "Error C04_22:  Password does not match system attributes.";
    // Has no error number in front, so code must not expect one in every text.
    case 24:
        return "Invalid byte in data fields of command.";
    case 25:
        return "Error C05_04: The starting address does not match.";
    case 32:
        return "Error C04_26: Unable to create thread.";
    case 33:
        return "Error C04_27: Unable to close communication port.";
    case 35:
        return "Error C05_06: Error in transmitting data.  Please check the connection between KVX "
               "Master and PC.";
    case 36:
        return "Error C01_1:  Unable to open communication port.";
    case 37:
        return "Error C01_3:  communication port is being used by some other application, Access "
               "denied.";
    // Takes the gaps in the numbering, such as 12, 13, 15, 23 and 34, and everything above 37, so
    // an unlisted status still gets a message.
    default:
        return "Error C01_4:  Unknown communication error. Please check the cable and connection.";
    }
}
} // namespace DeviceText
