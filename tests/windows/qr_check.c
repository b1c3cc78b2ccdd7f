/* The Windows tests' check that the cross-built libqrencode links into a
 * static Windows program and encodes as Debian's own does: the modules of a
 * browser link's QR code at error-correction level M, one row a line, printed
 * by this program built for Windows and for Linux, must be the same. */
#include <qrencode.h>
#include <stdio.h>

int main(int argc, char** argv) {
    const char* text = argc > 1 ? argv[1] : "http://192.168.1.20:27960/#K7Q2MXHPR";
    QRcode* code = QRcode_encodeString(text, 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code) {
        fprintf(stderr, "qr_check: no code made\n");
        return 1;
    }
    printf("version %d, %d modules a side\n", code->version, code->width);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) putchar(code->data[y * code->width + x] & 1 ? '#' : '.');
        putchar('\n');
    }
    QRcode_free(code);
    return 0;
}
