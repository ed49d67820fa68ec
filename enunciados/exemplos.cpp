// The facts of the examples on the page of statements (docs/enunciados/):
// each example's list before the call, the call as a student writes it, and
// what the reference functions did: the list after it (each node named by its
// place in the list before, or new), the nodes it no longer holds, the value
// returned and what was printed. Written as JSON to the file named, or to
// standard output. A tool of the page, not a program of the system: it only
// calls the functions, as a student's code would.
//
//   enunciados_exemplos [<file>]

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bstdrill/nroab.h"
#include "list/list.h"
#include "listdrill/ex3.h"
#include "recdrill/recursion.h"

namespace {

// What a picture says of the example, in Portuguese and in English.
struct Legenda {
    const char* pt;
    const char* en;
};

// Turns s into a JSON string literal by wrapping it in double quotes and escaping only the double
// quote, the backslash and the newline. Every other byte is copied unchanged, including the UTF-8
// bytes of the Portuguese captions. A line printed by Imprime that ends in a newline comes back
// ending in the two characters backslash and n.
std::string Texto(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
        }
    }
    return out + "\"";
}

// A JSON array of the values with ", " between them: {6, 7, 4, 5} gives "[6, 7, 4, 5]", and an
// empty vector gives "[]".
std::string Inteiros(const std::vector<int>& valores) {
    std::string out = "[";
    for (std::size_t i = 0; i < valores.size(); i++) {
        out += (i ? ", " : "") + std::to_string(valores[i]);
    }
    return out + "]";
}

// A list built front to back with Insere, the values' last first.
ListaLinearEnc Monta(const std::vector<int>& valores) {
    ListaLinearEnc l = {nullptr, 0};
    // Walking the values from the back undoes Insere's putting each new value at the front. {7, 5,
    // 3} is inserted as 3, 5, 7, so the chain reads 7, 5, 3, the same order as valores.
    for (auto v = valores.rbegin(); v != valores.rend(); ++v) {
        Insere(l, *v);
    }
    return l;
}

// Frees each node of the chain with std::free and leaves inicio null; nElementos is not touched.
void Libera(ListaLinearEnc& l) {
    while (l.inicio != nullptr) {
        No* proximo = l.inicio->prox;
        std::free(l.inicio);
        l.inicio = proximo;
    }
}

// The chain's node addresses in order, from p to the null at its end, and empty for a null p.
// Taken before a call, they are what Cadeia recognizes afterwards.
std::vector<const No*> Nos(const No* p) {
    std::vector<const No*> nos;
    for (; p != nullptr; p = p->prox) {
        nos.push_back(p);
    }
    return nos;
}

// The nodes of a chain as JSON: each one's value, and its place (from 1) in
// the list before the call, or 0 for a node that was not there.
std::string Cadeia(const No* inicio, const std::vector<const No*>& antes,
                   const std::vector<int>& valoresAntes) {
    // Maps each node of the list before, by address, to its place counted from 1, so that 0 is
    // free to mean a node that was not there.
    std::map<const No*, std::size_t> lugar;
    for (std::size_t i = 0; i < antes.size(); i++) {
        lugar[antes[i]] = i + 1;
    }
    std::string out = "[";
    bool primeiro = true;
    // For the list 7, 5, 3 and Remove(l, 5), the chain after holds the first and third nodes, and
    // the result is [{"valor": 7, "de": 1}, {"valor": 3, "de": 3}]. A node that Insere made gets
    // "de": 0.
    for (const No* p : Nos(inicio)) {
        const auto achado = lugar.find(p);
        const std::size_t de = achado == lugar.end() ? 0 : achado->second;
        // A node of the list before, freed and handed out again by malloc,
        // would pass for the old one: it must hold the old one's value.
        if (de != 0 && valoresAntes[de - 1] != p->valor) {
            std::cerr << "a node of the list before holds another value after the call\n";
            // The tool stops rather than write facts that would present a fresh node as an old
            // one.
            std::exit(EXIT_FAILURE);
        }
        out += std::string(primeiro ? "" : ", ") + "{\"valor\": " + std::to_string(p->valor) +
               ", \"de\": " + std::to_string(de) + "}";
        primeiro = false;
    }
    return out + "]";
}

// What one call produced. An empty string in either field keeps its key out of the JSON that Fatos
// writes.
struct Resultado {
    std::string retorno;  // JSON, or empty for a void function
    std::string saida;    // what the call wrote to standard output
};

// How the example is called. Lista passes the whole list, Cadeia passes only its first node, and
// Numero uses no list at all, so Fatos writes neither a list before nor a list after for it.
enum class Tipo { Lista, Cadeia, Numero };

// One example of the page: the call shown to the reader, the values the list starts from, and
// chama, which makes the call on the list Fatos builds and returns what came back.
struct Exemplo {
    const char* funcao;
    std::string chamada;
    Tipo tipo;
    std::vector<int> valores;  // the list, front to back; for NroAB, empty
    // A count of 0 or more replaces the one Insere kept, so an example can start from a list whose
    // nElementos disagrees with its chain.
    int nElementos;            // the list's nElementos, -1 for the number of values
    Legenda legenda;
    std::function<Resultado(ListaLinearEnc&)> chama;
};

// An int answer, written as {"int": v}; the key tells the reader the C type that was returned.
std::string Resposta(int v) { return "{\"int\": " + std::to_string(v) + "}"; }

// JSON has no NaN, so a NaN is written as the string "NaN". Ex3g's answer on an empty list is one
// such NaN.
std::string Resposta(double v) {
    if (std::isnan(v)) {
        return "{\"double\": \"NaN\"}";
    }
    char texto[64];
    // %.17g gives enough significant digits for the text to read back as the same double; 1.5, the
    // mean of 1 and 2, is written as 1.5. The digits go through Texto as a JSON string, like the
    // "NaN" case.
    std::snprintf(texto, sizeof texto, "%.17g", v);
    return "{\"double\": " + Texto(texto) + "}";
}

// A JSON text already made: Ex3h's list.
struct Json {
    std::string texto;
};

// Ex3h's JSON, which Distintos has already built, is passed through as made.
std::string Resposta(const Json& j) { return j.texto; }

// A call of a function of the list alone: f(l).
template <typename F>
Exemplo DaLista(const char* funcao, F f, std::vector<int> valores, Legenda legenda) {
    // The call text is funcao followed by "(l)". The Resposta overload is picked by what f returns
    // (int, double or Json), and -1 keeps the count Insere kept.
    return {funcao,
            std::string(funcao) + "(l)",
            Tipo::Lista,
            std::move(valores),
            -1,
            legenda,
            [f](ListaLinearEnc& l) {
                return Resultado{Resposta(f(l)), ""};
            }};
}

// Like DaLista, for a function that also takes k. An nElementos of 0 or more is written into the
// list before the call, so Ex3dver1 can be shown with a count below the number of nodes.
Exemplo ComK(const char* funcao, int (*f)(ListaLinearEnc, int), std::vector<int> valores,
             int nElementos, int k, Legenda legenda) {
    return {funcao,
            std::string(funcao) + "(l, " + std::to_string(k) + ")",
            Tipo::Lista,
            std::move(valores),
            nElementos,
            legenda,
            [f, k](ListaLinearEnc& l) {
                return Resultado{Resposta(f(l, k)), ""};
            }};
}

// For a function of a list and a value. f turns the call into the JSON of its answer, or into an
// empty string when the call answers nothing, as Insercao and Remocao do.
Exemplo ComValor(const char* funcao, std::vector<int> valores, int valor, Legenda legenda,
                 std::function<std::string(ListaLinearEnc&, int)> f) {
    return {funcao,
            std::string(funcao) + "(l, " + std::to_string(valor) + ")",
            Tipo::Lista,
            std::move(valores),
            -1,
            legenda,
            [f, valor](ListaLinearEnc& l) {
                return Resultado{f(l, valor), ""};
            }};
}

// Calls f on l.inicio, which is the first node or null for an empty list, and shows the call as
// f(p).
Exemplo DaCadeia(const char* funcao, int (*f)(const No*), std::vector<int> valores,
                 Legenda legenda) {
    return {funcao,
            std::string(funcao) + "(p)",
            Tipo::Cadeia,
            std::move(valores),
            -1,
            legenda,
            [f](ListaLinearEnc& l) {
                return Resultado{Resposta(f(l.inicio)), ""};
            }};
}

// NroAB takes no list: valores is empty, and the list Fatos builds stays empty and unused.
Exemplo DeN(int n, Legenda legenda) {
    return {"NroAB",
            "NroAB(" + std::to_string(n) + ")",
            Tipo::Numero,
            {},
            -1,
            legenda,
            [n](ListaLinearEnc&) {
                return Resultado{Resposta(NroAB(n)), ""};
            }};
}

// Insere answers nothing, so the empty string keeps "retorno" out of the JSON; what it did shows
// in the list after.
std::string Insercao(ListaLinearEnc& l, int valor) {
    Insere(l, valor);
    return "";
}

// Same as Insercao: Remove's effect is seen only in the list after the call.
std::string Remocao(ListaLinearEnc& l, int valor) {
    Remove(l, valor);
    return "";
}

// Busca's answer, the 1-based position of the first match or -1, written as {"int": ...}.
std::string Posicao(ListaLinearEnc& l, int valor) { return Resposta(Busca(l, valor)); }

// The values of the nodes, in order. Distintos passes them as the values l held, for Cadeia's
// check.
std::vector<int> Valores(const std::vector<const No*>& nos) {
    std::vector<int> valores;
    for (const No* p : nos) {
        valores.push_back(p->valor);
    }
    return valores;
}

// Ex3h's list, its nodes named as those of l where they are l's.
Json Distintos(ListaLinearEnc& l) {
    // Ex3h builds a new list. Each of its nodes that is also a node of l is named by its place in
    // l, so the facts show which of l's nodes, if any, the new list holds.
    ListaLinearEnc nova = Ex3h(l);
    const std::vector<const No*> deL = Nos(l.inicio);
    Json json{"{\"lista\": {\"nos\": " + Cadeia(nova.inicio, deL, Valores(deL)) +
              ", \"nElementos\": " + std::to_string(nova.nElementos) + "}}"};
    // nova is freed once its JSON is made; l belongs to Fatos, which frees it.
    Libera(nova);
    return json;
}

// Imprime(l), and what it wrote to standard output.
Exemplo Impressa(std::vector<int> valores, Legenda legenda) {
    return {"Imprime",
            "Imprime(l)",
            Tipo::Lista,
            std::move(valores),
            -1,
            legenda,
            [](ListaLinearEnc& l) {
                std::ostringstream escrito;
                // std::cout's buffer is swapped for a string's for the length of the call and put
                // back right after. What Imprime writes through std::cout therefore lands in
                // saida, not in the JSON output.
                std::streambuf* antes = std::cout.rdbuf(escrito.rdbuf());
                Imprime(l);
                std::cout.rdbuf(antes);
                return Resultado{"", escrito.str()};
            }};
}

std::vector<Exemplo> Exemplos() {
    // quatro is the list shared by the Ex3c and Ex3dver examples. The order of this vector is the
    // order of "exemplos" in the output.
    const std::vector<int> quatro = {6, 7, 4, 5};
    return {
        ComValor("Insere", {5, 3}, 7,
                 {"o valor novo entra no início", "the new value goes in at the front"}, Insercao),
        ComValor("Insere", {}, 4, {"numa lista vazia", "into an empty list"}, Insercao),
        ComValor("Insere", {7, 5}, 7,
                 {"um valor que já está na lista", "a value already in the list"}, Insercao),

        ComValor("Remove", {7, 5, 3}, 5, {"um nó do meio", "a node in the middle"}, Remocao),
        ComValor("Remove", {7, 5, 3}, 7, {"o primeiro nó", "the first node"}, Remocao),
        ComValor("Remove", {4, 9, 4}, 4,
                 {"só o primeiro nó que guarda o valor", "only the first node holding the value"},
                 Remocao),
        ComValor("Remove", {6}, 6,
                 {"o único nó: a lista fica vazia", "the only node: the list is left empty"},
                 Remocao),
        ComValor("Remove", {7, 5}, 8, {"um valor que não está na lista", "a value not in the list"},
                 Remocao),

        ComValor("Busca", {7, 5, 3, 5}, 5, {"o valor aparece duas vezes", "the value shows twice"},
                 Posicao),
        ComValor("Busca", {7, 5, 3, 5}, 7, {"no primeiro nó", "in the first node"}, Posicao),
        ComValor("Busca", {7, 5, 3, 5}, 8,
                 {"um valor que não está na lista", "a value not in the list"}, Posicao),
        ComValor("Busca", {}, 1, {"numa lista vazia", "in an empty list"}, Posicao),

        Impressa({5, 2, 9}, {"três valores", "three values"}),
        Impressa({}, {"uma lista vazia", "an empty list"}),

        DaLista("Ex3a", Ex3a, {3, 0, -2, 5}, {"0 não é maior que 0", "0 is not greater than 0"}),
        DaLista("Ex3a", Ex3a, {}, {"uma lista vazia", "an empty list"}),

        DaLista("Ex3b", Ex3b, {4, 9, 9, 2},
                {"o maior aparece duas vezes", "the largest shows twice"}),
        DaLista("Ex3b", Ex3b, {-5, -3}, {"só negativos", "negatives only"}),
        DaLista("Ex3b", Ex3b, {}, {"uma lista vazia", "an empty list"}),

        DaLista("Ex3c", Ex3c, quatro, {"quatro nós", "four nodes"}),
        DaLista("Ex3c", Ex3c, {8}, {"um nó só", "a single node"}),
        DaLista("Ex3c", Ex3c, {}, {"uma lista vazia", "an empty list"}),

        ComK("Ex3dver1", Ex3dver1, quatro, -1, 1, {"k = 1: o último", "k = 1: the last"}),
        ComK("Ex3dver1", Ex3dver1, quatro, -1, 4,
             {"k = nElementos: o primeiro", "k = nElementos: the first"}),
        ComK("Ex3dver1", Ex3dver1, quatro, -1, 0,
             {"k = 0, com nElementos igual ao número de nós",
              "k = 0, with nElementos equal to the number of nodes"}),
        ComK("Ex3dver1", Ex3dver1, quatro, -1, 7,
             {"k maior que nElementos", "k greater than nElementos"}),
        ComK("Ex3dver1", Ex3dver1, quatro, 3, 0,
             {"k = 0, com nElementos menor que o número de nós",
              "k = 0, with nElementos less than the number of nodes"}),

        ComK("Ex3dver2", Ex3dver2, quatro, -1, 2,
             {"k = 2: o penúltimo", "k = 2: the last but one"}),
        ComK("Ex3dver2", Ex3dver2, quatro, -1, 4, {"k = 4: o primeiro", "k = 4: the first"}),
        ComK("Ex3dver2", Ex3dver2, quatro, -1, 5,
             {"k maior que o número de nós", "k greater than the number of nodes"}),
        ComK("Ex3dver2", Ex3dver2, quatro, -1, 0,
             {"k = 0: fora do intervalo", "k = 0: out of range"}),
        ComK("Ex3dver2", Ex3dver2, quatro, 2, 1,
             {"o nElementos não conta: k = 1 é o último nó",
              "nElementos does not count: k = 1 is the last node"}),

        DaLista("Ex3f", Ex3f, {1, 3, 3, 8},
                {"valores iguais lado a lado", "equal values side by side"}),
        DaLista("Ex3f", Ex3f, {1, 5, 4}, {"o 4 é menor que o 5", "4 is less than 5"}),
        DaLista("Ex3f", Ex3f, {}, {"uma lista vazia", "an empty list"}),

        DaLista("Ex3g", Ex3g, {2, 7, 3}, {"a média de 2, 7 e 3", "the mean of 2, 7 and 3"}),
        DaLista("Ex3g", Ex3g, {1, 2}, {"uma média que não é inteira", "a mean that is not whole"}),
        DaLista("Ex3g", Ex3g, {}, {"uma lista vazia", "an empty list"}),

        DaLista("Ex3h", Distintos, {3, 1, 3, 2}, {"o 3 aparece duas vezes", "3 shows twice"}),
        DaLista("Ex3h", Distintos, {}, {"uma lista vazia", "an empty list"}),

        DaCadeia("NumVal", NumVal, {4, 5, 6}, {"três nós", "three nodes"}),
        DaCadeia("NumVal", NumVal, {}, {"a cadeia vazia", "the empty chain"}),

        DaCadeia("Produto", Produto, {2, 3, 4},
                 {"o produto de 2, 3 e 4", "the product of 2, 3 and 4"}),
        DaCadeia("Produto", Produto, {}, {"a cadeia vazia", "the empty chain"}),
        DaCadeia("Produto", Produto, {100000, 100000},
                 {"um produto que não cabe num int", "a product past int's range"}),

        DaCadeia("Maior", Maior, {3, 9, 2}, {"três nós", "three nodes"}),
        DaCadeia("Maior", Maior, {-5, -2}, {"só negativos", "negatives only"}),
        DaCadeia("Maior", Maior, {}, {"a cadeia vazia", "the empty chain"}),

        DeN(-1, {"n negativo", "a negative n"}),
        DeN(0, {"a árvore vazia", "the empty tree"}),
        DeN(1, {"uma chave", "one key"}),
        DeN(2, {"duas chaves", "two keys"}),
        DeN(3, {"três chaves", "three keys"}),
        DeN(4, {"quatro chaves", "four keys"}),
        DeN(5, {"cinco chaves", "five keys"}),
    };
}

std::string Fatos() {
    // SEM_VALOR is written once, at the top, before the examples.
    std::string out = "{\n  \"SEM_VALOR\": " + std::to_string(SEM_VALOR) + ",\n  \"exemplos\": [";
    bool primeiro = true;
    for (Exemplo& e : Exemplos()) {
        ListaLinearEnc l = Monta(e.valores);
        // The override comes after Monta, because Insere sets nElementos as it goes.
        if (e.nElementos >= 0) {
            l.nElementos = e.nElementos;
        }
        // The addresses and the count are taken before the call, since the call may free, add or
        // relink nodes.
        const std::vector<const No*> antes = Nos(l.inicio);
        const int nElementosAntes = l.nElementos;
        const Resultado r = e.chama(l);

        const char* tipo = e.tipo == Tipo::Lista    ? "lista"
                           : e.tipo == Tipo::Cadeia ? "cadeia"
                                                    : "numero";
        out += primeiro ? "\n" : ",\n";
        primeiro = false;
        out += "    {\"funcao\": " + Texto(e.funcao) + ", \"tipo\": \"" + tipo +
               "\", \"chamada\": " + Texto(e.chamada) +
               ",\n     \"legenda\": {\"pt\": " + Texto(e.legenda.pt) +
               ", \"en\": " + Texto(e.legenda.en) + "}";
        // Numero examples have no list, so they get no "antes" and no "depois".
        if (e.tipo != Tipo::Numero) {
            out += ",\n     \"antes\": {\"valores\": " + Inteiros(e.valores) +
                   ", \"nElementos\": " + std::to_string(nElementosAntes) + "}";
            // Cadeia reads the chain after the call while all of its nodes are still allocated; l
            // is freed only at the end of the pass.
            out += ",\n     \"depois\": {\"nos\": " + Cadeia(l.inicio, antes, e.valores) +
                   ", \"nElementos\": " + std::to_string(l.nElementos) + "}";
        }
        if (!r.retorno.empty()) {
            out += ",\n     \"retorno\": " + r.retorno;
        }
        if (!r.saida.empty()) {
            out += ",\n     \"saida\": " + Texto(r.saida);
        }
        out += "}";
        // Frees what the chain holds after the call; nodes the call itself freed are no longer in
        // it.
        Libera(l);
    }
    return out + "\n  ]\n}\n";
}

}  // namespace

int main(int argc, char** argv) {
    // The whole text is built before any write, so an exit from Cadeia leaves nothing written.
    const std::string fatos = Fatos();
    if (argc > 1) {
        // Binary mode keeps each "\n" as one byte on every platform.
        std::ofstream arquivo(argv[1], std::ios::binary);
        arquivo << fatos;
        // flush returns the stream, whose failed state also covers a file that could not be
        // opened.
        if (!arquivo.flush()) {
            std::cerr << "could not write " << argv[1] << "\n";
            return EXIT_FAILURE;
        }
        return EXIT_SUCCESS;
    }
    std::cout << fatos;
    return std::cout.flush() ? EXIT_SUCCESS : EXIT_FAILURE;
}
