// The main of the kit's test executables. The checker runs each case in a
// process of its own, several at once, and names two files for it:
// - --verificar_saida=<file>: standard output and standard error go there from
//   the start, so that processes run side by side keep theirs apart;
// - --verificar_fatos=<file>: on a POSIX system, a crash (a signal that ends
//   the process) or a case that runs past VERIFICAR_LIMITE seconds first writes
//   there the case's GoogleTest properties, which the JSON report of a process
//   that dies never holds: {"evento": "SIGSEGV", "function": "Ex3c", ...}.
// A case may write at most 64 MiB to its files, so that a loop that prints
// ends (SIGXFSZ) rather than filling the disk. Without the sanitizers, the
// process also gets at most 2 GiB of memory, so that a loop that allocates
// ends in a failed malloc rather than in swapping. With them
// (VERIFICAR_SANITIZADO), their own handlers report a crash, and only the
// limits of time and of file size are set here.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#if defined(__unix__)
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#endif

namespace {

#if defined(__unix__)

const char* arquivoDeFatos = nullptr;
unsigned limiteEmSegundos = 0;

// Only write(2) from here on: the heap may be what broke.
void Escreve(int fd, const char* texto, std::size_t tamanho) {
    while (tamanho > 0) {
        const ssize_t escritos = write(fd, texto, tamanho);
        if (escritos <= 0) {
            return;
        }
        texto += escritos;
        tamanho -= static_cast<std::size_t>(escritos);
    }
}

void Escreve(int fd, const char* texto) { Escreve(fd, texto, std::strlen(texto)); }

// A JSON string: quoted, with quotes, backslashes and control characters escaped.
void EscreveTextoJson(int fd, const char* texto) {
    Escreve(fd, "\"");
    for (const char* c = texto; *c != '\0'; c++) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte == '"' || byte == '\\') {
            const char escapado[] = {'\\', *c};
            Escreve(fd, escapado, 2);
        } else if (byte < 0x20) {
            const char* const hex = "0123456789abcdef";
            const char escapado[] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xf]};
            Escreve(fd, escapado, sizeof escapado);
        } else {
            Escreve(fd, c, 1);
        }
    }
    Escreve(fd, "\"");
}

void EscreveFatos(const char* evento) {
    if (arquivoDeFatos == nullptr) {
        return;
    }
    const int fd = open(arquivoDeFatos, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        return;
    }
    Escreve(fd, "{\"evento\": ");
    EscreveTextoJson(fd, evento);
    const testing::TestInfo* const teste = testing::UnitTest::GetInstance()->current_test_info();
    if (teste != nullptr) {
        const testing::TestResult* const resultado = teste->result();
        for (int i = 0; i < resultado->test_property_count(); i++) {
            const testing::TestProperty& propriedade = resultado->GetTestProperty(i);
            Escreve(fd, ", ");
            EscreveTextoJson(fd, propriedade.key());
            Escreve(fd, ": ");
            EscreveTextoJson(fd, propriedade.value());
        }
    }
    Escreve(fd, "}\n");
    close(fd);
}

const char* NomeDoSinal(int sinal) {
    switch (sinal) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
        case SIGALRM:
            return "tempo esgotado";
        case SIGXFSZ:
            return "SIGXFSZ";
        default:
            return "sinal";
    }
}

extern "C" void AoSinal(int sinal) {
    EscreveFatos(NomeDoSinal(sinal));
    // Ends the process the way the signal would have.
    std::signal(sinal, SIG_DFL);
    std::raise(sinal);
}

// A stack of its own, for the handler of a stack overflowed by a recursion
// that never stops.
alignas(16) char pilhaDoSinal[1 << 16];

void InstalaGuardas(const char* fatos, bool sanitizado) {
    arquivoDeFatos = fatos;
    if (const char* limite = std::getenv("VERIFICAR_LIMITE")) {
        limiteEmSegundos = static_cast<unsigned>(std::strtoul(limite, nullptr, 10));
    }

    rlimit arquivos{};
    const rlim_t sessentaEQuatroMiB = rlim_t{64} << 20;
    if (getrlimit(RLIMIT_FSIZE, &arquivos) == 0 && arquivos.rlim_cur > sessentaEQuatroMiB) {
        arquivos.rlim_cur = sessentaEQuatroMiB;
        setrlimit(RLIMIT_FSIZE, &arquivos);
    }

    struct sigaction acao {};
    acao.sa_handler = AoSinal;
    sigemptyset(&acao.sa_mask);
    sigaction(SIGALRM, &acao, nullptr);
    sigaction(SIGXFSZ, &acao, nullptr);
    if (sanitizado) {
        return;
    }

    stack_t pilha{};
    pilha.ss_sp = pilhaDoSinal;
    pilha.ss_size = sizeof pilhaDoSinal;
    sigaltstack(&pilha, nullptr);
    acao.sa_flags = SA_ONSTACK;
    for (int sinal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        sigaction(sinal, &acao, nullptr);
    }

    rlimit memoria{};
    const rlim_t doisGiB = rlim_t{2} << 30;
    if (sizeof(void*) > 4 && getrlimit(RLIMIT_AS, &memoria) == 0 && memoria.rlim_cur > doisGiB) {
        memoria.rlim_cur = doisGiB;
        setrlimit(RLIMIT_AS, &memoria);
    }
}

// The time limit counts for each case on its own.
class Relogio : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& /*teste*/) override { alarm(limiteEmSegundos); }
    void OnTestEnd(const testing::TestInfo& /*teste*/) override { alarm(0); }
};

#endif

// Takes the checker's options out of argv, before GoogleTest reads it.
const char* TiraOpcao(int& argc, char** argv, const char* prefixo) {
    const std::size_t tamanho = std::strlen(prefixo);
    for (int i = 1; i < argc; i++) {
        if (std::strncmp(argv[i], prefixo, tamanho) == 0) {
            const char* const valor = argv[i] + tamanho;
            for (int j = i; j < argc; j++) {
                argv[j] = argv[j + 1];
            }
            argc--;
            return valor;
        }
    }
    return nullptr;
}

void DesviaSaidas(const char* arquivo) {
    if (std::freopen(arquivo, "w", stdout) == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", arquivo);
        std::exit(EXIT_FAILURE);
    }
#if defined(__unix__)
    // The sanitizers write to file descriptor 2 directly.
    dup2(fileno(stdout), STDERR_FILENO);
#else
    std::freopen(arquivo, "a", stderr);
#endif
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const char* const saida = TiraOpcao(argc, argv, "--verificar_saida=");
    const char* const fatos = TiraOpcao(argc, argv, "--verificar_fatos=");
    if (saida != nullptr) {
        DesviaSaidas(saida);
    }
    testing::InitGoogleTest(&argc, argv);
#if defined(__unix__)
#if defined(VERIFICAR_SANITIZADO)
    InstalaGuardas(fatos, true);
#else
    InstalaGuardas(fatos, false);
#endif
    testing::UnitTest::GetInstance()->listeners().Append(new Relogio);
#else
    static_cast<void>(fatos);
#endif
    return RUN_ALL_TESTS();
}
